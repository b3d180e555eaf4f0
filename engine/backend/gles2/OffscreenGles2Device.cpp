/*
 * Runs the GLES2 device with no window, on an EGL context that the object owns together with the
 * device. The context is made first because Gles2RenderDevice::create builds its shaders on the
 * current one, and it outlives the device for the same reason. Each drawing, texture and read call
 * goes through current(), which selects the context again before the device touches GL.
 */
#include "engine/backend/gles2/OffscreenGles2Device.h"

#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<OffscreenGles2Device> OffscreenGles2Device::create(int width, int height) {
    std::unique_ptr<EglOffscreenContext> context = EglOffscreenContext::create(width, height);
    if (!context) {
        return nullptr;
    }
    std::unique_ptr<Gles2RenderDevice> device = Gles2RenderDevice::create(width, height);
    if (!device) {
        log("OffscreenGles2Device: no GLES2 device on %s", context->description().c_str());
        return nullptr;
    }
    return std::unique_ptr<OffscreenGles2Device>(
        new OffscreenGles2Device(std::move(context), std::move(device)));
}

OffscreenGles2Device::OffscreenGles2Device(std::unique_ptr<EglOffscreenContext> context,
                                           std::unique_ptr<Gles2RenderDevice> device)
    : context_(std::move(context)), device_(std::move(device)) {}

// The body runs while both members are still alive, so the device's GL objects go first; context_
// is destroyed afterwards with the remaining members.
OffscreenGles2Device::~OffscreenGles2Device() {
    // GL objects are deleted in the context that made them.
    context_->makeCurrent();
    device_.reset();
}

// GL calls land in whichever context is current on the thread, so it is selected on each call and
// not just once at creation: a second device used in between would have switched it.
Gles2RenderDevice& OffscreenGles2Device::current() {
    context_->makeCurrent();
    return *device_;
}

RenderDevice::TextureHandle OffscreenGles2Device::createTexture(const Image& image) {
    return current().createTexture(image);
}

void OffscreenGles2Device::destroyTexture(TextureHandle texture) {
    current().destroyTexture(texture);
}

RenderDevice::TextureHandle OffscreenGles2Device::createTargetTexture(int width, int height) {
    return current().createTargetTexture(width, height);
}

bool OffscreenGles2Device::setTarget(TextureHandle target) {
    return current().setTarget(target);
}

void OffscreenGles2Device::clear(Color4B color) {
    current().clear(color);
}

void OffscreenGles2Device::setClip(const PixelRect* rect) {
    current().setClip(rect);
}

void OffscreenGles2Device::fillRect(float x, float y, float width, float height, Color4B color,
                                    BlendMode blend) {
    current().fillRect(x, y, width, height, color, blend);
}

void OffscreenGles2Device::drawTriangles(TextureHandle texture, BlendMode blend,
                                         const DeviceVertex* vertices, int vertexCount,
                                         const int* indices, int indexCount) {
    current().drawTriangles(texture, blend, vertices, vertexCount, indices, indexCount);
}

// The device hands its last gathered batch to GL before the buffers are swapped; in the other
// order those triangles would miss this frame.
void OffscreenGles2Device::present() {
    current().present();
    context_->swapBuffers();
}

bool OffscreenGles2Device::readPixels(Image& out) {
    return current().readPixels(out);
}

}  // namespace engine
