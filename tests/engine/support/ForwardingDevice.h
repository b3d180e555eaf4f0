/*
 * Wraps a RenderDevice and passes its calls on unchanged, so that a test can derive from it and
 * override just the calls it wants to answer differently. Texture handles come from the wrapped
 * device and go back to it as they are. Calls that the wrapped device makes on itself don't come
 * through here, so an override changes only what users of the wrapper see.
 */
#pragma once

#include <memory>
#include <utility>

#include "engine/render/RenderDevice.h"

namespace enginetest {

// A drawing device that hands every call to the device it wraps; a test overrides the calls
// whose answers it changes (a smaller texture limit, a screen that forgets its picture).
class ForwardingDevice : public engine::RenderDevice {
  public:
    // Takes ownership. The pointer must not be null, since the calls below use it without a check.
    explicit ForwardingDevice(std::unique_ptr<engine::RenderDevice> inner)
        : inner_(std::move(inner)) {}
    int outputWidth() const override { return inner_->outputWidth(); }
    int outputHeight() const override { return inner_->outputHeight(); }
    int maxTextureSide() const override { return inner_->maxTextureSide(); }
    TextureHandle createTexture(const engine::Image& image) override {
        return inner_->createTexture(image);
    }
    TextureHandle createTextureFrom(engine::Image&& image) override {
        // A named rvalue reference counts as an lvalue, so std::move is needed to hand the picture
        // on without a copy.
        return inner_->createTextureFrom(std::move(image));
    }
    TextureHandle reserveTexture(int width, int height) override {
        return inner_->reserveTexture(width, height);
    }
    bool fillTextureFrom(TextureHandle texture, engine::Image&& image) override {
        return inner_->fillTextureFrom(texture, std::move(image));
    }
    void destroyTexture(TextureHandle texture) override { inner_->destroyTexture(texture); }
    TextureHandle createTargetTexture(int width, int height) override {
        return inner_->createTargetTexture(width, height);
    }
    bool setTarget(TextureHandle target) override { return inner_->setTarget(target); }
    void clear(engine::Color4B color) override { inner_->clear(color); }
    void setClip(const engine::PixelRect* rect) override { inner_->setClip(rect); }
    void fillRect(float x, float y, float width, float height, engine::Color4B color,
                  engine::BlendMode blend) override {
        inner_->fillRect(x, y, width, height, color, blend);
    }
    void drawTriangles(TextureHandle texture, engine::BlendMode blend,
                       const engine::DeviceVertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override {
        inner_->drawTriangles(texture, blend, vertices, vertexCount, indices, indexCount);
    }
    void present() override { inner_->present(); }
    bool readPixels(engine::Image& out) override { return inner_->readPixels(out); }
    // Has to agree with what present really does: a test that changes one of them should look at
    // the other.
    bool keepsScreenBetweenFrames() const override { return inner_->keepsScreenBetweenFrames(); }
    bool drawsSameWhenClipped(TextureHandle texture, const engine::DeviceVertex* vertices,
                              const int* indices, int indexCount) const override {
        return inner_->drawsSameWhenClipped(texture, vertices, indices, indexCount);
    }

  protected:
    // Lets an override reach the wrapped device directly, past other overrides in the same class.
    // The reference is good only as long as this wrapper lives.
    engine::RenderDevice& inner() { return *inner_; }

  private:
    std::unique_ptr<engine::RenderDevice> inner_;
};

}  // namespace enginetest
