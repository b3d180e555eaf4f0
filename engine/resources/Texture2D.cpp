#include "engine/resources/Texture2D.h"

#include "engine/runtime/Engine.h"
#include "engine/resources/ImageCodec.h"
#include "engine/base/Log.h"

namespace engine {

RefPtr<Texture2D> Texture2D::createWithImage(const Image& image, std::string sourcePath,
                                             float scale) {
    RenderDevice* device = Engine::renderDevice();
    if (device == nullptr) {
        log("Texture2D: no drawing device is running; picture '%s' not loaded", sourcePath.c_str());
        return nullptr;
    }
    if (image.empty()) {
        log("Texture2D: picture '%s' is empty", sourcePath.c_str());
        return nullptr;
    }
    RenderDevice::TextureHandle handle = device->createTexture(image);
    if (handle == 0) {
        log("Texture2D: the device refused picture '%s' (%d x %d)", sourcePath.c_str(), image.width,
            image.height);
        return nullptr;
    }
    RefPtr<Texture2D> texture = makeRef<Texture2D>();
    texture->handle_ = handle;
    texture->generation_ = Engine::renderGeneration();
    texture->width_ = image.width;
    texture->height_ = image.height;
    texture->scale_ = scale > 0.0f ? scale : 1.0f;
    texture->sourcePath_ = std::move(sourcePath);
    return texture;
}

Texture2D::~Texture2D() {
    releaseHandle();
}

void Texture2D::releaseHandle() {
    if (handle_ != 0 && generation_ == Engine::renderGeneration()) {
        if (RenderDevice* device = Engine::renderDevice()) {
            device->destroyTexture(handle_);
        }
    }
    handle_ = 0;
}

void Texture2D::unload() {
    if (!sourcePath_.empty()) {
        releaseHandle();
        unloaded_ = true;
    }
}

RenderDevice::TextureHandle Texture2D::handle() {
    if (generation_ == Engine::renderGeneration() && !unloaded_) {
        return handle_;
    }
    // Unloaded, or made for a device that is gone: load the file again for the current one.
    handle_ = 0;
    unloaded_ = false;
    generation_ = Engine::renderGeneration();
    RenderDevice* device = Engine::renderDevice();
    ImageCodec* codec = Engine::imageCodec();
    if (sourcePath_.empty() || device == nullptr || codec == nullptr) {
        return 0;
    }
    Image image;
    std::string error;
    if (!codec->load(sourcePath_, image, error)) {
        log("Texture2D: cannot reload picture '%s': %s", sourcePath_.c_str(), error.c_str());
        return 0;
    }
    handle_ = device->createTexture(image);
    return handle_;
}

}  // namespace engine
