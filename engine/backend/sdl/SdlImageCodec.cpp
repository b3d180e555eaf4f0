#include "engine/backend/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "engine/resources/FileUtils.h"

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
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > maxSide || loaded->h > maxSide) {
        error = "unusable picture size " + std::to_string(loaded->w) + " x " +
                std::to_string(loaded->h);
        SDL_FreeSurface(loaded);
        return false;
    }
    // Converted straight into the picture's own rows: one copy of the pixels besides the
    // decoded file, not two (an atlas is megabytes). Pictures with a palette or a colour key
    // take the way through a converted surface, which applies them.
    out = Image(loaded->w, loaded->h);
    if (loaded->format->palette == nullptr && SDL_HasColorKey(loaded) == SDL_FALSE) {
        SDL_LockSurface(loaded);
        const int converted = SDL_ConvertPixels(
            loaded->w, loaded->h, loaded->format->format, loaded->pixels, loaded->pitch,
            SDL_PIXELFORMAT_RGBA32, out.pixels.data(), loaded->w * 4);
        SDL_UnlockSurface(loaded);
        SDL_FreeSurface(loaded);
        if (converted != 0) {
            error = SDL_GetError();
            out = Image();
            return false;
        }
        return true;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = SDL_GetError();
        out = Image();
        return false;
    }
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const unsigned char*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * rgba->w * 4],
                    source + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

void SdlImageCodec::endWorkerThread() {
    SDL_TLSCleanup();
}

bool SdlImageCodec::savePng(const Image& image, const std::string& path, std::string& error) {
    if (image.empty()) {
        error = "empty picture";
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    // Encoded in memory first: the library's own file writing does not notice a write that
    // fails (a full disk), so the file is written here, where every step is checked. Deflate
    // never grows the rows by more than a few per mille.
    const std::size_t raw = image.pixels.size() + static_cast<std::size_t>(image.height);
    std::vector<unsigned char> encoded(raw + raw / 100 + 65536);
    SDL_RWops* memory = SDL_RWFromMem(encoded.data(), static_cast<int>(encoded.size()));
    int result = memory != nullptr ? IMG_SavePNG_RW(surface, memory, 0) : -1;
    const Sint64 length = memory != nullptr ? SDL_RWtell(memory) : -1;
    if (memory != nullptr) {
        SDL_RWclose(memory);
    }
    SDL_FreeSurface(surface);
    if (result != 0 || length <= 0) {
        error = IMG_GetError();
        return false;
    }
    return FileUtils::writeFile(path, encoded.data(), static_cast<std::size_t>(length), error);
}

}  // namespace engine
