/*
 * Pictures pass between files and the engine's tightly packed RGBA pixels by way of temporary SDL
 * surfaces, each freed before the method returns. Failures return false with a message in `error`,
 * and a failed load leaves `out` untouched.
 */
#include "engine/backend/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

SdlImageCodec::SdlImageCodec() {
    IMG_Init(IMG_INIT_PNG);
}

SdlImageCodec::~SdlImageCodec() {
    IMG_Quit();
}

bool SdlImageCodec::load(const std::string& path, Image& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        error = IMG_GetError();
        return false;
    }
    // Checked before the conversion, so an oversized picture costs no second surface and no pixel
    // buffer.
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > maxSide || loaded->h > maxSide) {
        error = "unusable picture size " + std::to_string(loaded->w) + " x " +
                std::to_string(loaded->h);
        SDL_FreeSurface(loaded);
        return false;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, whatever format the
    // file had.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = SDL_GetError();
        return false;
    }
    out = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const unsigned char*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because SDL may pad them. At width 3 with a pitch of 16, row
        // 2 is read from byte 32 but written to byte 24.
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * rgba->w * 4],
                    source + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool SdlImageCodec::savePng(const Image& image, const std::string& path, std::string& error) {
    if (image.empty()) {
        error = "empty picture";
        return false;
    }
    // The surface borrows the image's pixels without copying, so freeing it leaves them alone; the
    // cast is needed because SDL takes a non-const pointer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    int result = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine
