/*
 * Builds the two SDL backends: one drawing in software into a surface in memory, the other into a
 * desktop window. Each function creates the backend object first and records in it what has been
 * started, so an early return lets the destructor undo just that much. The render device, codec,
 * fonts and audio are added last, once SDL and the renderer exist.
 */
#include "engine/backend/sdl/SdlBackendFactory.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/backend/sdl/PngImageCodec.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/backend/sdl/SdlFontRasterizer.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/backend/sdl/SdlWindowRenderer.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Keeps SDL itself started for as long as the backend lives.
struct SdlHeadlessBackend final : Backend {
    bool sdlStarted = false;
    // The parts are members of the base, which is destroyed after this body, so without these
    // resets they would be released when SDL has already quit.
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

// Keeps the window and SDL itself for as long as the backend lives.
struct SdlWindowBackend final : Backend {
    SDL_Window* window = nullptr;
    bool sdlStarted = false;
    // Same order as the headless backend, with the window between: the render device draws into it
    // and so has to go before it.
    ~SdlWindowBackend() override {
        audio.reset();
        fonts.reset();
        images.reset();
        render.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        if (sdlStarted) {
            SDL_Quit();
        }
    }
};

}  // namespace

std::unique_ptr<Backend> createSdlHeadlessBackend(int width, int height) {
    // At the upper limit the surface takes 16384 x 16384 x 4 bytes, which is 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("Headless: frame size %d x %d refused", width, height);
        return nullptr;
    }
    auto backend = std::make_unique<SdlHeadlessBackend>();
    // No subsystem is started here; the audio backend starts its own.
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
        // No render device holds the surface yet, so it is freed here by hand.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    backend->render = std::make_unique<SdlRenderDevice>(renderer, surface);
    backend->images = std::make_unique<PngImageCodec>();
    backend->fonts = std::make_unique<SdlFontRasterizer>();
    backend->audio = std::make_unique<SdlAudioBackend>(true);
    return backend;
}

std::unique_ptr<Backend> createSdlWindowBackend(const DesktopOptions& options) {
    auto backend = std::make_unique<SdlWindowBackend>();
    // Mouse and fingers are told apart by the loop itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("Desktop: SDL does not start: %s", SDL_GetError());
        return nullptr;
    }
    backend->sdlStarted = true;
    int width = std::max(1, options.width);
    int height = std::max(1, options.height);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The window shrinks to 92% of the usable area, keeping its proportions, and never grows.
        // For 1280 x 1440 on 1920 x 1080 the factors are 1, 1.38 and 0.69; the least gives 883 x
        // 994.
        double fit = std::min({1.0, 0.92 * usable.w / width, 0.92 * usable.h / height});
        width = std::max(1, static_cast<int>(std::lround(width * fit)));
        height = std::max(1, static_cast<int>(std::lround(height * fit)));
    }
    backend->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (backend->window == nullptr) {
        log("Desktop: no window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = makeWindowRenderer(backend->window);
    if (renderer == nullptr) {
        log("Desktop: no renderer: %s", SDL_GetError());
        return nullptr;
    }
    backend->render = std::make_unique<SdlRenderDevice>(renderer, nullptr);
    backend->images = std::make_unique<PngImageCodec>();
    backend->fonts = std::make_unique<SdlFontRasterizer>();
    // Not silent: the sound device is looked for on the audio backend's own thread, so the window
    // need not wait for it.
    backend->audio = std::make_unique<SdlAudioBackend>(false);
    return backend;
}

}  // namespace engine
