#include "engine/backend/sdl/SdlRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/backend/sdl/ConsumedPages.h"
#include "engine/base/Log.h"
#include "engine/runtime/FramePacer.h"

namespace engine {

static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : renderer_(renderer), surface_(ownedSurface) {
    SDL_RendererInfo info;
    if (renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        const int sides[2] = {info.max_texture_width, info.max_texture_height};
        for (int side : sides) {
            if (side > 0 && (maxTextureSide_ == 0 || side < maxTextureSide_)) {
                maxTextureSide_ = side;
            }
        }
    }
}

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

// SDL answers with the size of the target while one is set; the scenes drawn into it are
// laid out for the screen all the same.
int SdlRenderDevice::outputWidth() const {
    int width = screenWidth_;
    int height = screenHeight_;
    if (target_ == 0) {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    }
    return width;
}

int SdlRenderDevice::outputHeight() const {
    int width = screenWidth_;
    int height = screenHeight_;
    if (target_ == 0) {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    }
    return height;
}

SDL_Texture* SdlRenderDevice::makeTexture(int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        log("SdlRenderDevice: cannot make a %d x %d texture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

RenderDevice::TextureHandle SdlRenderDevice::remember(SDL_Texture* texture) {
    if (texture == nullptr) {
        return 0;
    }
    TextureHandle handle = nextHandle_++;
    textures_[handle] = texture;
    return handle;
}

RenderDevice::TextureHandle SdlRenderDevice::createTexture(const Image& image) {
    SDL_Texture* texture = makeTexture(image.width, image.height);
    if (texture != nullptr) {
        SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
    }
    return remember(texture);
}

RenderDevice::TextureHandle SdlRenderDevice::createTextureFrom(Image&& image) {
    SDL_Texture* texture = makeTexture(image.width, image.height);
    if (texture != nullptr) {
        fillFrom(texture, std::move(image));
    }
    image = Image();
    return remember(texture);
}

RenderDevice::TextureHandle SdlRenderDevice::reserveTexture(int width, int height) {
    return remember(makeTexture(width, height));
}

bool SdlRenderDevice::fillTextureFrom(TextureHandle handle, Image&& image) {
    auto it = textures_.find(handle);
    int width = 0;
    int height = 0;
    if (it == textures_.end() || handle == target_ ||
        SDL_QueryTexture(it->second, nullptr, nullptr, &width, &height) != 0 ||
        width != image.width || height != image.height || image.empty()) {
        return false;
    }
    fillFrom(it->second, std::move(image));
    return true;
}

void SdlRenderDevice::fillFrom(SDL_Texture* texture, Image&& image) {
    // Copied a band of rows at a time, each band's pages of the picture given back to the
    // system once copied, so that none of them stays with the allocator afterwards (which
    // may keep the pages of a freed block of a few megabytes for the next one). All at
    // once: copied over several frames, the picture read next would wait beside it.
    constexpr std::size_t bandBytes = 256 * 1024;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, bandBytes / rowBytes));
    std::uint8_t* pixels = image.pixels.data();
    ConsumedPages released(pixels);
    for (int y = 0; y < image.height; y += bandRows) {
        const int rows = std::min(bandRows, image.height - y);
        const SDL_Rect band{0, y, image.width, rows};
        std::uint8_t* first = pixels + static_cast<std::size_t>(y) * rowBytes;
        SDL_UpdateTexture(texture, &band, first, static_cast<int>(rowBytes));
        released.upTo(first + static_cast<std::size_t>(rows) * rowBytes);
    }
    image = Image();
}

void SdlRenderDevice::destroyTexture(TextureHandle handle) {
    auto it = textures_.find(handle);
    if (it != textures_.end()) {
        if (handle == target_) {
            setTarget(0);
        }
        SDL_DestroyTexture(it->second);
        textures_.erase(it);
    }
}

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
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    TextureHandle handle = nextHandle_++;
    textures_[handle] = texture;
    return handle;
}

bool SdlRenderDevice::setTarget(TextureHandle target) {
    SDL_Texture* texture = nullptr;
    if (target != 0) {
        auto it = textures_.find(target);
        if (it == textures_.end()) {
            return false;
        }
        texture = it->second;
    }
    if (target_ == 0) {
        SDL_GetRendererOutputSize(renderer_, &screenWidth_, &screenHeight_);
    }
    if (SDL_SetRenderTarget(renderer_, texture) != 0) {
        return false;
    }
    target_ = target;
    return true;
}

void SdlRenderDevice::clear(Color4B color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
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
    if (blend == BlendMode::normal && color.a == 255) {
        mode = SDL_BLENDMODE_NONE;  // opaque: a plain fill is the same and much cheaper
    }
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_FRect rect{x, y, width, height};
    SDL_RenderFillRectF(renderer_, &rect);
}

namespace {

// SDL's software renderer maps a texture onto a triangle with 32-bit products of a texel
// coordinate and twice the triangle's area in half pixels. Past 2^31 they wrap, and the
// triangle shows other memory or reads outside it and crashes; a picture stretched over a
// large frame (the off-screen frame of a cross-fade above all) gets there easily.
bool softwareTexelSumsFit(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c,
                          int textureWidth, int textureHeight) {
    // The renderer's own rounding: whole pixels, then one bit of fraction; whole texels.
    auto half = [](float value) { return static_cast<std::int64_t>(static_cast<int>(value)) * 2; };
    const std::int64_t area = std::abs((half(b.x) - half(a.x)) * (half(c.y) - half(a.y)) -
                                       (half(b.y) - half(a.y)) * (half(c.x) - half(a.x)));
    std::int64_t texel = 0;
    for (const DeviceVertex* v : {&a, &b, &c}) {
        const std::int64_t u = static_cast<int>(v->u * static_cast<float>(textureWidth));
        const std::int64_t w = static_cast<int>(v->v * static_cast<float>(textureHeight));
        texel = std::max({texel, u < 0 ? -u : u, w < 0 ? -w : w});
    }
    return (texel + 1) * area < std::numeric_limits<std::int32_t>::max();
}

DeviceVertex midpoint(const DeviceVertex& a, const DeviceVertex& b) {
    auto mean = [](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>((static_cast<int>(p) + q + 1) / 2);
    };
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f,
            Color4B(mean(a.color.r, b.color.r), mean(a.color.g, b.color.g),
                    mean(a.color.b, b.color.b), mean(a.color.a, b.color.a)),
            (a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f};
}

// The rectangle two triangles make when together they are an unturned picture: corners on
// a box, texture coordinates (0..1) along its sides, one colour.
struct UprightQuad {
    float left, top, right, bottom;
    float uLeft, vTop, uRight, vBottom;
    Color4B color;
};

std::optional<UprightQuad> uprightQuad(const DeviceVertex* vertices, const int* corners) {
    UprightQuad quad{};
    quad.left = quad.right = vertices[corners[0]].x;
    quad.top = quad.bottom = vertices[corners[0]].y;
    for (int i = 1; i < 6; ++i) {
        const DeviceVertex& v = vertices[corners[i]];
        quad.left = std::min(quad.left, v.x);
        quad.right = std::max(quad.right, v.x);
        quad.top = std::min(quad.top, v.y);
        quad.bottom = std::max(quad.bottom, v.y);
    }
    if (!(quad.left < quad.right) || !(quad.top < quad.bottom)) {
        return std::nullopt;
    }
    bool seen[2][2] = {{false, false}, {false, false}};
    bool uSet[2] = {false, false};
    bool vSet[2] = {false, false};
    float us[2] = {0.0f, 0.0f};
    float vs[2] = {0.0f, 0.0f};
    const Color4B color = vertices[corners[0]].color;
    for (int i = 0; i < 6; ++i) {
        const DeviceVertex& v = vertices[corners[i]];
        const bool onLeft = v.x == quad.left;
        const bool onTop = v.y == quad.top;
        if ((!onLeft && v.x != quad.right) || (!onTop && v.y != quad.bottom) ||
            std::memcmp(&v.color, &color, sizeof color) != 0) {
            return std::nullopt;
        }
        const int column = onLeft ? 0 : 1;
        const int row = onTop ? 0 : 1;
        if ((uSet[column] && us[column] != v.u) || (vSet[row] && vs[row] != v.v)) {
            return std::nullopt;  // the texture turns or shears inside the box
        }
        us[column] = v.u;
        vs[row] = v.v;
        uSet[column] = vSet[row] = seen[column][row] = true;
    }
    // Two triangles over all four corners cover the box only when they do not overlap.
    auto twiceArea = [&](const int* t) {
        const DeviceVertex& a = vertices[t[0]];
        const DeviceVertex& b = vertices[t[1]];
        const DeviceVertex& c = vertices[t[2]];
        return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    };
    const float box = (quad.right - quad.left) * (quad.bottom - quad.top);
    if (!(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]) ||
        std::abs(twiceArea(corners) + twiceArea(corners + 3) - 2.0f * box) > 0.01f * box) {
        return std::nullopt;
    }
    quad.uLeft = us[0];
    quad.uRight = us[1];
    quad.vTop = vs[0];
    quad.vBottom = vs[1];
    quad.color = color;
    return quad;
}

void renderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const DeviceVertex* vertices,
                    int vertexCount, const int* indices, int indexCount) {
    if (vertexCount <= 0) {
        return;
    }
    const int stride = static_cast<int>(sizeof(DeviceVertex));
    SDL_RenderGeometryRaw(renderer, texture, &vertices[0].x, stride,
                          reinterpret_cast<const SDL_Color*>(&vertices[0].color), stride,
                          texture != nullptr ? &vertices[0].u : nullptr, stride, vertexCount,
                          indices, indices != nullptr ? indexCount : 0,
                          static_cast<int>(sizeof(int)));
}

// How far a picture's side in pixels may lie from its side in texels and still be a copy
// texel for pixel (float rounding of its corners).
constexpr float sameSizeSlack = 0.01f;
// How far a picture's corner may lie from a whole texel and still be that texel.
constexpr float texelSlack = 0.001f;

// Two triangles that SDL's software renderer would copy as one rectangle, found as it finds
// them (the same vertex tests), and the copy it would make.
struct RectangleCopy {
    SDL_Rect source;
    SDL_FRect target;
    SDL_Color color;
};

std::optional<RectangleCopy> sdlRectangle(const DeviceVertex* vertices, const int* first,
                                          const int* second, int textureWidth, int textureHeight) {
    int shared = 0;
    for (int j = 0; j < 3; ++j) {
        shared += (first[j] == second[0] || first[j] == second[1] || first[j] == second[2]) ? 1 : 0;
    }
    if (shared != 2) {
        return std::nullopt;
    }
    const int k0 = second[0];
    const int k1 = second[1];
    const int k2 = second[2];
    const DeviceVertex& v0 = vertices[k0];
    const DeviceVertex& v1 = vertices[k1];
    const DeviceVertex& v2 = vertices[k2];
    int a = 0;
    if (v0.x <= v1.x && v0.y <= v1.y) {
        a = (v0.x <= v2.x && v0.y <= v2.y) ? k0 : k2;
    } else {
        a = (v1.x <= v2.x && v1.y <= v2.y) ? k1 : k2;
    }
    int b = 0;
    if (v0.x >= v1.x && v0.y >= v1.y) {
        b = (v0.x >= v2.x && v0.y >= v2.y) ? k0 : k2;
    } else {
        b = (v1.x >= v2.x && v1.y >= v2.y) ? k1 : k2;
    }
    const int c = (k0 != a && k0 != b) ? k0 : (k1 != a && k1 != b) ? k1 : k2;
    const int c2 = (first[0] != a && first[0] != b)   ? first[0]
                   : (first[1] != a && first[1] != b) ? first[1]
                                                      : first[2];
    const DeviceVertex& topLeft = vertices[a];
    const DeviceVertex& bottomRight = vertices[b];
    auto rightAngle = [&](const DeviceVertex& corner) {
        return (topLeft.x == corner.x && bottomRight.y == corner.y) ||
               (topLeft.y == corner.y && bottomRight.x == corner.x);
    };
    if (!rightAngle(vertices[c]) || !rightAngle(vertices[c2])) {
        return std::nullopt;
    }
    const Color4B& color = topLeft.color;
    for (int corner : {b, c, c2}) {
        if (std::memcmp(&vertices[corner].color, &color, sizeof color) != 0) {
            return std::nullopt;
        }
    }
    // SDL cuts texel coordinates down to whole texels; one that float rounding put a hair
    // below its texel (an atlas whose width is no power of two) would take the picture from one
    // texel too far left and stretch it over one texel more, so that one is taken as it is.
    auto texel = [](float coordinate, int size) {
        const float exact = coordinate * static_cast<float>(size);
        const float nearest = std::round(exact);
        return std::abs(exact - nearest) <= texelSlack ? static_cast<int>(nearest)
                                                       : static_cast<int>(exact);
    };
    RectangleCopy copy{};
    copy.source.x = texel(topLeft.u, textureWidth);
    copy.source.y = texel(topLeft.v, textureHeight);
    copy.source.w = texel(bottomRight.u, textureWidth) - copy.source.x;
    copy.source.h = texel(bottomRight.v, textureHeight) - copy.source.y;
    copy.target = {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    // A picture drawn texel for pixel whose corners lie off whole pixels: float rounding makes
    // its width a hair short of the texels, and SDL, cutting the width to whole pixels, would
    // squeeze it by one and resample it. It is copied as it is instead.
    auto snap = [](float& side, int texels) {
        if (std::abs(side - static_cast<float>(texels)) <= sameSizeSlack) {
            side = static_cast<float>(texels);
        }
    };
    snap(copy.target.w, copy.source.w);
    snap(copy.target.h, copy.source.h);
    copy.color = {vertices[k0].color.r, vertices[k0].color.g, vertices[k0].color.b,
                  vertices[k0].color.a};
    return copy;
}

// What SDL's software renderer does with textured triangles, without its per-call checks:
// pairs that make an upright rectangle are copied as one, the others drawn as triangles.
void renderGeometryInRectangles(SDL_Renderer* renderer, SDL_Texture* texture,
                                const DeviceVertex* vertices, int vertexCount, const int* indices,
                                int indexCount, int textureWidth, int textureHeight) {
    const int triangles = indexCount / 3;
    int pending = -1;  // the triangle waiting for a partner
    int runStart = 0;  // the first triangle not drawn yet
    for (int t = 0; t < triangles; ++t) {
        if (pending < 0) {
            pending = t;
            continue;
        }
        const std::optional<RectangleCopy> copy = sdlRectangle(
            vertices, indices + pending * 3, indices + t * 3, textureWidth, textureHeight);
        if (!copy || copy->source.w == 0 || copy->source.h == 0) {
            if (copy) {
                // A picture no texel wide: SDL skips the pair.
                if (pending > runStart) {
                    renderGeometry(renderer, texture, vertices, vertexCount, indices + runStart * 3,
                                   (pending - runStart) * 3);
                }
                runStart = t + 1;
                pending = -1;
            } else {
                pending = t;
            }
            continue;
        }
        if (pending > runStart) {
            renderGeometry(renderer, texture, vertices, vertexCount, indices + runStart * 3,
                           (pending - runStart) * 3);
        }
        RectangleCopy c = *copy;
        SDL_SetTextureAlphaMod(texture, c.color.a);
        SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
        if (c.source.w > 0 && c.source.h > 0) {
            SDL_RenderCopyF(renderer, texture, &c.source, &c.target);
        } else {
            int flip = SDL_FLIP_NONE;
            if (c.source.w < 0) {
                flip |= SDL_FLIP_HORIZONTAL;
                c.source.w = -c.source.w;
                c.source.x -= c.source.w;
            }
            if (c.source.h < 0) {
                flip |= SDL_FLIP_VERTICAL;
                c.source.h = -c.source.h;
                c.source.y -= c.source.h;
            }
            SDL_RenderCopyExF(renderer, texture, &c.source, &c.target, 0.0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        }
        runStart = t + 1;
        pending = -1;
    }
    if (triangles > runStart) {
        renderGeometry(renderer, texture, vertices, vertexCount, indices + runStart * 3,
                       (triangles - runStart) * 3);
    }
}

void copyUpright(SDL_Renderer* renderer, SDL_Texture* texture, const UprightQuad& quad,
                 int textureWidth, int textureHeight) {
    auto texel = [](float coordinate, int size) {
        return static_cast<int>(std::lround(coordinate * static_cast<float>(size)));
    };
    int flip = SDL_FLIP_NONE;
    int left = texel(quad.uLeft, textureWidth);
    int right = texel(quad.uRight, textureWidth);
    int top = texel(quad.vTop, textureHeight);
    int bottom = texel(quad.vBottom, textureHeight);
    if (left > right) {
        std::swap(left, right);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (top > bottom) {
        std::swap(top, bottom);
        flip |= SDL_FLIP_VERTICAL;
    }
    if (left == right || top == bottom) {
        return;
    }
    // Pixels whose centres lie inside, as the triangles would have covered.
    auto edge = [](float position) { return static_cast<int>(std::floor(position + 0.5f)); };
    const SDL_Rect source{left, top, right - left, bottom - top};
    const SDL_Rect target{edge(quad.left), edge(quad.top), edge(quad.right) - edge(quad.left),
                          edge(quad.bottom) - edge(quad.top)};
    if (target.w <= 0 || target.h <= 0) {
        return;
    }
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.color.a);
    SDL_RenderCopyEx(renderer, texture, &source, &target, 0.0, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

void drawInPieces(SDL_Renderer* renderer, SDL_Texture* texture, const DeviceVertex& a,
                  const DeviceVertex& b, const DeviceVertex& c, int textureWidth, int textureHeight,
                  int depth) {
    // A turned picture too large for the sums: halve its longest side until the pieces fit.
    constexpr int deepest = 16;
    if (depth >= deepest || softwareTexelSumsFit(a, b, c, textureWidth, textureHeight)) {
        const DeviceVertex corners[3] = {a, b, c};
        renderGeometry(renderer, texture, corners, 3, nullptr, 3);
        return;
    }
    auto length = [](const DeviceVertex& p, const DeviceVertex& q) {
        return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    };
    const float ab = length(a, b);
    const float bc = length(b, c);
    const float ca = length(c, a);
    if (ab >= bc && ab >= ca) {
        const DeviceVertex m = midpoint(a, b);
        drawInPieces(renderer, texture, a, m, c, textureWidth, textureHeight, depth + 1);
        drawInPieces(renderer, texture, m, b, c, textureWidth, textureHeight, depth + 1);
    } else if (bc >= ca) {
        const DeviceVertex m = midpoint(b, c);
        drawInPieces(renderer, texture, a, b, m, textureWidth, textureHeight, depth + 1);
        drawInPieces(renderer, texture, a, m, c, textureWidth, textureHeight, depth + 1);
    } else {
        const DeviceVertex m = midpoint(c, a);
        drawInPieces(renderer, texture, a, b, m, textureWidth, textureHeight, depth + 1);
        drawInPieces(renderer, texture, m, b, c, textureWidth, textureHeight, depth + 1);
    }
}

void drawTexturedInSoftware(SDL_Renderer* renderer, SDL_Texture* texture,
                            const DeviceVertex* vertices, int vertexCount, const int* indices,
                            int indexCount) {
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
    const int triangles = indexCount / 3;
    for (int i = 0; i < triangles * 3; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            // SDL refuses such a list; it never comes from the renderer.
            renderGeometry(renderer, texture, vertices, vertexCount, indices, indexCount);
            return;
        }
    }
    auto fits = [&](const int* t) {
        return softwareTexelSumsFit(vertices[t[0]], vertices[t[1]], vertices[t[2]], textureWidth,
                                    textureHeight);
    };
    // Runs of triangles that fit go to SDL as they are, in one call each; the others are
    // drawn in their place, so that the drawing order holds.
    int runStart = 0;
    auto drawRun = [&](int end) {
        if (end > runStart) {
            renderGeometryInRectangles(renderer, texture, vertices, vertexCount,
                                       indices + runStart * 3, (end - runStart) * 3, textureWidth,
                                       textureHeight);
        }
    };
    for (int t = 0; t < triangles; ++t) {
        const int* corners = indices + t * 3;
        const bool pair = t + 1 < triangles;
        if (fits(corners) && (!pair || fits(corners + 3))) {
            continue;
        }
        std::optional<UprightQuad> quad =
            pair ? uprightQuad(vertices, corners) : std::optional<UprightQuad>();
        if (!quad && fits(corners)) {
            continue;  // only the next one is too large; it comes in its turn
        }
        drawRun(t);
        if (quad) {
            copyUpright(renderer, texture, *quad, textureWidth, textureHeight);
            ++t;
        } else {
            drawInPieces(renderer, texture, vertices[corners[0]], vertices[corners[1]],
                         vertices[corners[2]], textureWidth, textureHeight, 0);
        }
        runStart = t + 1;
    }
    drawRun(triangles);
}

}  // namespace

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
            return;
        }
        texture = it->second;
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    if (texture != nullptr && software_) {
        drawTexturedInSoftware(renderer_, texture, vertices, vertexCount, indices, indexCount);
        return;
    }
    renderGeometry(renderer_, texture, vertices, vertexCount, indices, indexCount);
}

bool SdlRenderDevice::drawsSameWhenClipped(TextureHandle handle, const DeviceVertex* vertices,
                                           const int* indices, int indexCount) const {
    // Triangles are filled pixel by pixel wherever the clip lies; an upright picture that SDL's
    // software renderer copies as a rectangle is stretched from a source cut to the clip, which
    // moves its samples unless it is copied texel for pixel.
    if (!software_ || handle == 0) {
        return true;
    }
    auto it = textures_.find(handle);
    if (it == textures_.end()) {
        return true;
    }
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(it->second, nullptr, nullptr, &textureWidth, &textureHeight);
    for (int t = 0; t + 6 <= indexCount; t += 6) {
        const std::optional<RectangleCopy> copy =
            sdlRectangle(vertices, indices + t, indices + t + 3, textureWidth, textureHeight);
        if (copy && (copy->source.w <= 0 || copy->source.h <= 0 ||
                     copy->target.w != static_cast<float>(copy->source.w) ||
                     copy->target.h != static_cast<float>(copy->source.h))) {
            return false;  // stretched, squeezed or mirrored
        }
    }
    return true;
}

void SdlRenderDevice::present() {
    if (pacer_ == nullptr) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // SDL draws what was asked of it when it presents: done before the hold, the held
    // picture reaches the window as soon as its time comes.
    SDL_RenderFlush(renderer_);
    pacer_->holdPresent();
    SDL_RenderPresent(renderer_);
}

bool SdlRenderDevice::readPixels(Image& out) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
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
