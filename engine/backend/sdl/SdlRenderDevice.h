#pragma once

#include <map>

#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class FramePacer;

// The render device on an SDL renderer: a window's renderer, or the software renderer of an
// off-screen surface. Owns the renderer (and the surface, when given).
class SdlRenderDevice final : public RenderDevice {
  public:
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* ownedSurface);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    int outputWidth() const override;
    int outputHeight() const override;
    int maxTextureSide() const override { return maxTextureSide_; }
    TextureHandle createTexture(const Image& image) override;
    TextureHandle createTextureFrom(Image&& image) override;
    TextureHandle reserveTexture(int width, int height) override;
    bool fillTextureFrom(TextureHandle texture, Image&& image) override;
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
    bool keepsScreenBetweenFrames() const override { return software_; }
    bool drawsSameWhenClipped(TextureHandle texture, const DeviceVertex* vertices,
                              const int* indices, int indexCount) const override;
    bool readPixels(Image& out) override;

    SDL_Renderer* renderer() const { return renderer_; }
    // A window's loop that shows frames on a beat: each picture is drawn out, held until its
    // frame's present time and then shown. Null (the default): shown as soon as drawn.
    void setPresentPacer(FramePacer* pacer) { pacer_ = pacer; }

  private:
    // A texture of this size, blended and scaled as every picture is; null (logged) when the
    // renderer refuses it.
    SDL_Texture* makeTexture(int width, int height);
    // Copies the picture into a texture of its size and empties it.
    static void fillFrom(SDL_Texture* texture, Image&& image);
    TextureHandle remember(SDL_Texture* texture);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::map<TextureHandle, SDL_Texture*> textures_;
    // SDL's software renderer: large textured triangles need its rectangle copies.
    bool software_ = false;
    int maxTextureSide_ = 0;
    // The target drawn into (0: the screen), and the screen's size while it is.
    TextureHandle target_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    TextureHandle nextHandle_ = 1;
    FramePacer* pacer_ = nullptr;
};

}  // namespace engine
