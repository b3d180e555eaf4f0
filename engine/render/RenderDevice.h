#pragma once

#include <cstdint>

#include "engine/base/Color4B.h"
#include "engine/render/BlendMode.h"
#include "engine/resources/Image.h"

namespace engine {

// One corner of a triangle as the device draws it: position in output pixels (y down),
// colour that multiplies the texture, and texture coordinates (0..1).
struct DeviceVertex {
    float x = 0.0f;
    float y = 0.0f;
    Color4B color;
    float u = 0.0f;
    float v = 0.0f;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The drawing surface behind the renderer (a window or an off-screen picture). Texture and
// target handles are never 0; 0 means "none" (untextured triangles, or the screen). A handle
// is never given twice, so that the same handle in two frames is the same picture.
class RenderDevice {
  public:
    using TextureHandle = std::uint64_t;

    virtual ~RenderDevice() = default;

    // The screen's size in pixels, also while a target is drawn into.
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;

    // The longest side of a texture (or target) the device makes; 0 when it sets no limit.
    virtual int maxTextureSide() const { return 0; }
    virtual TextureHandle createTexture(const Image& image) = 0;
    // The same for a picture that is not needed afterwards, which is left empty: a device may
    // give its memory back while it copies it, so that a large picture is never held twice.
    virtual TextureHandle createTextureFrom(Image&& image) {
        const TextureHandle texture = createTexture(image);
        image = Image();
        return texture;
    }
    // A texture of this size made before its pixels, which fillTextureFrom puts in later. A
    // device that clears a new texture's memory (SDL's software renderer does, at a cost like
    // that of the copy itself) can so make a large picture's texture in one frame and take its
    // pixels in another. 0 where the device makes textures only with their pixels.
    virtual TextureHandle reserveTexture(int /*width*/, int /*height*/) { return 0; }
    // Puts a picture of exactly the reserved texture's size into it, leaving the picture empty
    // as createTextureFrom does; false, with the picture untouched, when it cannot.
    virtual bool fillTextureFrom(TextureHandle /*texture*/, Image&& /*image*/) { return false; }
    virtual void destroyTexture(TextureHandle texture) = 0;
    // A texture that can be drawn into (setTarget) and then drawn like any other.
    virtual TextureHandle createTargetTexture(int width, int height) = 0;
    virtual bool setTarget(TextureHandle target) = 0;

    virtual void clear(Color4B color) = 0;
    // nullptr: no clipping.
    virtual void setClip(const PixelRect* rect) = 0;
    // An axis-aligned rectangle in output pixels filled with one colour.
    virtual void fillRect(float x, float y, float width, float height, Color4B color,
                          BlendMode blend) = 0;
    virtual void drawTriangles(TextureHandle texture, BlendMode blend, const DeviceVertex* vertices,
                               int vertexCount, const int* indices, int indexCount) = 0;
    virtual void present() = 0;
    // Whether the screen keeps what was drawn on it from one frame to the next (a picture in
    // memory), so that a frame may redraw only what changed; otherwise that needs a target.
    virtual bool keepsScreenBetweenFrames() const { return false; }
    // Whether these triangles give the same pixels inside a clip rectangle as they give there
    // without one (`indices` point into `vertices`).
    virtual bool drawsSameWhenClipped(TextureHandle, const DeviceVertex*, const int*, int) const {
        return true;
    }
    // The pixels of the current target.
    virtual bool readPixels(Image& out) = 0;
};

}  // namespace engine
