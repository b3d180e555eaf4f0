#pragma once

#include <memory>

#include "engine/backend/gles2/EglOffscreenContext.h"
#include "engine/backend/gles2/Gles2RenderDevice.h"

namespace engine {

// The GLES2 device drawing into an EGL pbuffer of its own: the headless program's and the
// tests' way to run the GLES2 device with no window. Owns the context, which it makes current
// for its calls (another context made current in between does not draw into this one).
class OffscreenGles2Device final : public RenderDevice {
  public:
    // Null, with a log line, when EGL or the device cannot start.
    static std::unique_ptr<OffscreenGles2Device> create(int width, int height);
    ~OffscreenGles2Device() override;
    OffscreenGles2Device(const OffscreenGles2Device&) = delete;
    OffscreenGles2Device& operator=(const OffscreenGles2Device&) = delete;

    Gles2RenderDevice& gles2() { return *device_; }
    const EglOffscreenContext& context() const { return *context_; }

    int outputWidth() const override { return device_->outputWidth(); }
    int outputHeight() const override { return device_->outputHeight(); }
    int maxTextureSide() const override { return device_->maxTextureSide(); }
    TextureHandle createTexture(const Image& image) override;
    void destroyTexture(TextureHandle texture) override;
    TextureHandle createTargetTexture(int width, int height) override;
    bool setTarget(TextureHandle target) override;
    void clear(Color4B color) override;
    void setClip(const PixelRect* rect) override;
    void fillRect(float x, float y, float width, float height, Color4B color,
                  BlendMode blend) override;
    void drawTriangles(TextureHandle texture, BlendMode blend, const DeviceVertex* vertices,
                       int vertexCount, const int* indices, int indexCount) override;
    void present() override;
    bool keepsScreenBetweenFrames() const override { return device_->keepsScreenBetweenFrames(); }
    bool readPixels(Image& out) override;

  private:
    OffscreenGles2Device(std::unique_ptr<EglOffscreenContext> context,
                         std::unique_ptr<Gles2RenderDevice> device);
    // Every call first makes sure GL draws into this device's context.
    Gles2RenderDevice& current();

    std::unique_ptr<EglOffscreenContext> context_;
    std::unique_ptr<Gles2RenderDevice> device_;
};

}  // namespace engine
