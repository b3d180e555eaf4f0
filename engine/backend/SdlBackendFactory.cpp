#include "engine/backend/SdlBackendFactory.h"

#include <SDL.h>

#include "engine/Log.h"
#include "engine/backend/SdlAudioBackend.h"
#include "engine/backend/SdlFontRasterizer.h"
#include "engine/backend/SdlImageCodec.h"
#include "engine/backend/SdlRenderDevice.h"

namespace engine {

namespace {

// Keeps SDL itself started for as long as the backend lives.
struct SdlHeadlessBackend final : Backend {
    bool sdlStarted = false;
    ~SdlHeadlessBackend() override {
        audio.reset();
        fonts.reset();
        images.reset();
        render.reset();
        if (sdlStarted) {
            SDL_Quit();
        }
    }
};

}  // namespace

std::unique_ptr<Backend> createSdlHeadlessBackend(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("Headless: frame size %d x %d refused", width, height);
        return nullptr;
    }
    auto backend = std::make_unique<SdlHeadlessBackend>();
    if (SDL_Init(0) != 0) {
        log("Headless: SDL does not start: %s", SDL_GetError());
        return nullptr;
    }
    backend->sdlStarted = true;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        log("Headless: no %d x %d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        log("Headless: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    backend->render = std::make_unique<SdlRenderDevice>(renderer, surface);
    backend->images = std::make_unique<SdlImageCodec>();
    backend->fonts = std::make_unique<SdlFontRasterizer>();
    backend->audio = std::make_unique<SdlAudioBackend>(true);
    return backend;
}

}  // namespace engine
