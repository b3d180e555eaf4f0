#include "engine/backend/SdlBackendFactory.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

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

// Keeps the window and SDL itself for as long as the backend lives.
struct SdlWindowBackend final : Backend {
    SDL_Window* window = nullptr;
    bool sdlStarted = false;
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

// Whether the renderer draws with a graphics card, or with a rasterizer on the processor
// behind an OpenGL name (Mesa's llvmpipe and softpipe under a virtual display, say).
bool drawsOnGraphicsCard(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return false;
    }
    const std::string name = info.name != nullptr ? info.name : "";
    if (name.rfind("opengl", 0) != 0) {
        return true;
    }
    // The renderer's context is current; GL_RENDERER names the rasterizer.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int glRenderer = 0x1F01;
    const unsigned char* text = getString != nullptr ? getString(glRenderer) : nullptr;
    if (text == nullptr) {
        return true;
    }
    const std::string rasterizer(reinterpret_cast<const char*>(text));
    for (const char* onProcessor :
         {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "swrast"}) {
        if (rasterizer.find(onProcessor) != std::string::npos) {
            return false;
        }
    }
    return true;
}

// A renderer for the window. On a graphics card, its accelerated one; without one, SDL's
// software renderer straight into the window's own picture in memory, which keeps what was
// drawn between frames, so that a frame redraws only what changed, and costs the processor
// less than a rasterizer that imitates a card (and needs every frame redrawn and copied).
SDL_Renderer* makeWindowRenderer(SDL_Window* window) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    const char* chosenDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (renderer != nullptr && (drawsOnGraphicsCard(renderer) || chosenDriver != nullptr)) {
        return renderer;
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    // The window's picture itself, not a texture of an OpenGL context standing in for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        log("Desktop: no software renderer (%s); trying the accelerated one", SDL_GetError());
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    return renderer;
}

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
    backend->images = std::make_unique<SdlImageCodec>();
    backend->fonts = std::make_unique<SdlFontRasterizer>();
    backend->audio = std::make_unique<SdlAudioBackend>(false);
    return backend;
}

}  // namespace engine
