/*
 * Drawing calls are passed on to one SDL renderer, with textures known to callers only by number.
 * Both create methods put their texture in the same map, where drawing, retargeting and destroying
 * look it up. Handle 0 is never looked up for drawing or retargeting: it means failure from a
 * create method, the default target in setTarget() and untextured triangles in drawTriangles().
 * The target and clip persist in the renderer between calls, while fills and triangles set their
 * own blend mode each time.
 */
#include "engine/backend/SdlRenderDevice.h"

#include <SDL.h>

#include <cstddef>

#include "engine/Log.h"

namespace engine {

// drawTriangles() reinterprets the vertex colours in place, so a change in size has to stop the
// build.
static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");

// Takes ownership of both pointers; the surface may be null when the renderer draws to a window.
SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : renderer_(renderer), surface_(ownedSurface) {}

// The order matters: destroying the renderer also destroys its textures, so they go first, and a
// software renderer draws into the surface, so that goes last.
SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [handle, texture] : textures_) {
        SDL_DestroyTexture(texture);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
}

// Counts pixels, which can exceed the window's own size on a high-density display, and gives 0 if
// the query fails.
int SdlRenderDevice::outputWidth() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return width;
}

int SdlRenderDevice::outputHeight() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return height;
}

RenderDevice::TextureHandle SdlRenderDevice::createTexture(const Image& image) {
    if (image.empty()) {
        return 0;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (texture == nullptr) {
        log("SdlRenderDevice: cannot make a %d x %d texture: %s", image.width, image.height,
            SDL_GetError());
        return 0;
    }
    // The row length is width * 4 because the image's rows are packed without padding.
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    TextureHandle handle = nextHandle_++;
    textures_[handle] = texture;
    return handle;
}

// An unknown handle is ignored. Numbers count upwards and are not handed out again on destruction,
// so an old handle does not reach a newer texture.
void SdlRenderDevice::destroyTexture(TextureHandle handle) {
    auto it = textures_.find(handle);
    if (it != textures_.end()) {
        SDL_DestroyTexture(it->second);
        textures_.erase(it);
    }
}

// The new texture's contents are undefined until something is drawn, so select it with setTarget()
// and clear it before use.
RenderDevice::TextureHandle SdlRenderDevice::createTargetTexture(int width, int height) {
    if (width <= 0 || height <= 0 || !SDL_RenderTargetSupported(renderer_)) {
        return 0;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) {
        log("SdlRenderDevice: cannot make a %d x %d target: %s", width, height, SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    TextureHandle handle = nextHandle_++;
    textures_[handle] = texture;
    return handle;
}

// An unknown handle returns false and leaves the current target in place.
bool SdlRenderDevice::setTarget(TextureHandle target) {
    SDL_Texture* texture = nullptr;
    if (target != 0) {
        auto it = textures_.find(target);
        if (it == textures_.end()) {
            return false;
        }
        texture = it->second;
    }
    return SDL_SetRenderTarget(renderer_, texture) == 0;
}

void SdlRenderDevice::clear(Color4B color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    // SDL clears the whole target here, ignoring any clip rectangle.
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::setClip(const PixelRect* rect) {
    if (rect == nullptr) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect clip{rect->x, rect->y, rect->width, rect->height};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlRenderDevice::fillRect(float x, float y, float width, float height, Color4B color,
                               BlendMode blend) {
    SDL_BlendMode mode = blend == BlendMode::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // Additive fills are left out because even at alpha 255 they must add to what lies beneath.
    if (blend == BlendMode::normal && color.a == 255) {
        mode = SDL_BLENDMODE_NONE;  // opaque: a plain fill is the same and much cheaper
    }
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_FRect rect{x, y, width, height};
    SDL_RenderFillRectF(renderer_, &rect);
}

void SdlRenderDevice::drawTriangles(TextureHandle handle, BlendMode blend,
                                    const DeviceVertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) {
        return;
    }
    const SDL_BlendMode mode =
        blend == BlendMode::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_Texture* texture = nullptr;
    if (handle != 0) {
        auto it = textures_.find(handle);
        if (it == textures_.end()) {
            // Skips the draw, since going on with a null texture would paint plain coloured
            // triangles.
            return;
        }
        texture = it->second;
        // SDL takes the blend mode from the texture when there is one and from the renderer
        // otherwise. A texture keeps its mode between draws, so it is set on each one.
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    const int stride = static_cast<int>(sizeof(DeviceVertex));
    // Each pointer aims at a field of the first vertex and steps by a whole DeviceVertex, so the
    // interleaved array is read without copying. Untextured triangles pass no texture coordinates.
    SDL_RenderGeometryRaw(renderer_, texture, &vertices[0].x, stride,
                          reinterpret_cast<const SDL_Color*>(&vertices[0].color), stride,
                          texture != nullptr ? &vertices[0].u : nullptr, stride, vertexCount,
                          indices, indexCount, static_cast<int>(sizeof(int)));
}

void SdlRenderDevice::present() {
    SDL_RenderPresent(renderer_);
}

// Call it before present(), as SDL does not promise the back buffer's contents afterwards. `out`
// has already been replaced when the read itself fails.
bool SdlRenderDevice::readPixels(Image& out) {
    const int width = outputWidth();
    const int height = outputHeight();
    if (width <= 0 || height <= 0) {
        return false;
    }
    out = Image(width, height);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                             width * 4) != 0) {
        log("SdlRenderDevice: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
