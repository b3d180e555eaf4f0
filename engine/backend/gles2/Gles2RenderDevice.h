#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

// Where the texels a vertex's picture shows may be sampled, in texture coordinates: the least
// u and v, then the greatest (the whole texture unless the vertex is a quad's).
struct SampleBounds {
    float uLow = 0.0f;
    float vLow = 0.0f;
    float uHigh = 1.0f;
    float vHigh = 1.0f;
};

// The render device on OpenGL ES 2 (WebGL 1 alike: GLSL ES 1.00, 16-bit indices, textures of
// any size clamped at their edges, no extensions), for the web, Android and off-screen EGL.
// Triangles are gathered while their texture and blending stay the same and go to GL as one
// upload and one draw. Pictures keep straight alpha and blend as the SDL device blends them,
// each quad sampled inside its own frame;
// targets are textures with a framebuffer each. The context must be current on this thread
// for every call, creation and destruction included. The screen is the framebuffer bound when
// the device was made (0 on a window or a pbuffer).
class Gles2RenderDevice final : public RenderDevice {
  public:
    // Null, with a log line, when the shaders do not build on the current context.
    static std::unique_ptr<Gles2RenderDevice> create(int width, int height);
    ~Gles2RenderDevice() override;
    Gles2RenderDevice(const Gles2RenderDevice&) = delete;
    Gles2RenderDevice& operator=(const Gles2RenderDevice&) = delete;

    // The drawable changed size (a window resized, a phone turned).
    void resize(int width, int height);

    int outputWidth() const override { return screenWidth_; }
    int outputHeight() const override { return screenHeight_; }
    int maxTextureSide() const override { return maxTextureSide_; }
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
    // Hands the gathered triangles to GL; the host swaps the buffers.
    void present() override;
    bool readPixels(Image& out) override;

    // GL draws made since the device was created (one per batch), for measuring batching.
    std::uint64_t drawCalls() const { return drawCalls_; }

  private:
    struct Picture {
        unsigned texture = 0;
        unsigned framebuffer = 0;  // 0: not a target
        int width = 0;
        int height = 0;
    };
    struct Program {
        unsigned id = 0;
        int transform = -1;  // uniform: pixels to clip space
    };

    Gles2RenderDevice() = default;
    bool buildPrograms();
    void flush();
    // Starts a batch for this texture and blending unless the open one has them.
    void batchFor(TextureHandle texture, BlendMode blend, int vertexCount);
    void useBlend(BlendMode blend);
    void applyDrawable();
    void applyScissor();
    int drawableWidth() const;
    int drawableHeight() const;
    bool drawingOnScreen() const { return target_ == 0; }

    std::map<TextureHandle, Picture> pictures_;
    TextureHandle nextHandle_ = 1;
    TextureHandle target_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    int screenFramebuffer_ = 0;
    int maxTextureSide_ = 0;

    Program textured_;
    Program untextured_;
    unsigned vertexBuffer_ = 0;
    unsigned boundsBuffer_ = 0;
    unsigned indexBuffer_ = 0;

    bool clipping_ = false;
    PixelRect clip_;
    int blendState_ = -1;  // the BlendMode GL is set to; -1: not set yet
    unsigned boundProgram_ = 0;

    // The open batch.
    TextureHandle batchTexture_ = 0;
    BlendMode batchBlend_ = BlendMode::normal;
    std::vector<DeviceVertex> batchVertices_;
    std::vector<SampleBounds> batchBounds_;  // one for each of batchVertices_
    std::vector<std::uint16_t> batchIndices_;
    std::uint64_t drawCalls_ = 0;
};

}  // namespace engine
