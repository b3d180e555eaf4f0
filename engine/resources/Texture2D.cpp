/*
 * Uploads pictures to the render device and reads them again on demand. Both createWithImage
 * overloads end in upload, which either copies the picture or gives it away, and stamps the
 * texture with the current render generation. Later uses compare that stamp with
 * Engine::renderGeneration(): releaseHandle destroys only what the current device made, and
 * handle() loads the source file again when the stamp is old or unload() was called.
 */
#include "engine/resources/Texture2D.h"

#include <type_traits>
#include <utility>

#include "engine/base/Log.h"
#include "engine/resources/ImageCodec.h"
#include "engine/runtime/Engine.h"

namespace engine {

RefPtr<Texture2D> Texture2D::createWithImage(const Image& image, std::string sourcePath,
                                             float scale) {
    return upload(image, std::move(sourcePath), scale, 0);
}

RefPtr<Texture2D> Texture2D::createWithImage(Image&& image, std::string sourcePath, float scale,
                                             RenderDevice::TextureHandle madeAhead) {
    return upload(std::move(image), std::move(sourcePath), scale, madeAhead);
}

// The constness of Picture picks the branch at compile time: a const Image is only read by
// createTexture, while an rvalue Image is given away and may fill the texture reserved as
// madeAhead.
template <typename Picture>
RefPtr<Texture2D> Texture2D::upload(Picture&& image, std::string sourcePath, float scale,
                                    RenderDevice::TextureHandle madeAhead) {
    RenderDevice* device = Engine::renderDevice();
    if (device == nullptr) {
        log("Texture2D: no drawing device is running; picture '%s' not loaded", sourcePath.c_str());
        return nullptr;
    }
    if (image.empty()) {
        log("Texture2D: picture '%s' is empty", sourcePath.c_str());
        return nullptr;
    }
    // Read before the picture is moved away, since the size is still needed below.
    const int width = image.width;
    const int height = image.height;
    RenderDevice::TextureHandle handle = 0;
    if constexpr (std::is_const_v<std::remove_reference_t<Picture>>) {
        handle = device->createTexture(image);
    } else {
        if (madeAhead != 0) {
            if (device->fillTextureFrom(madeAhead, std::move(image))) {
                handle = madeAhead;
            } else {
                device->destroyTexture(madeAhead);
            }
        }
        if (handle == 0) {
            handle = device->createTextureFrom(std::move(image));
        }
    }
    if (handle == 0) {
        log("Texture2D: the device refused picture '%s' (%d x %d)", sourcePath.c_str(), width,
            height);
        return nullptr;
    }
    RefPtr<Texture2D> texture = makeRef<Texture2D>();
    texture->handle_ = handle;
    texture->generation_ = Engine::renderGeneration();
    texture->width_ = width;
    texture->height_ = height;
    texture->scale_ = scale > 0.0f ? scale : 1.0f;
    texture->sourcePath_ = std::move(sourcePath);
    return texture;
}

Texture2D::~Texture2D() {
    releaseHandle();
}

void Texture2D::releaseHandle() {
    // A handle of an earlier generation belongs to a device that is gone; on the present one the
    // same number could name another texture, so it is only forgotten.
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
    // Cleared before the load is tried, so that an unreadable file costs one attempt: later calls
    // return 0 at once until unload() is called or the generation changes.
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
    handle_ = device->createTextureFrom(std::move(image));
    return handle_;
}

}  // namespace engine
