#include "engine/backend/sdl/SdlWindowRenderer.h"

#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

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

}  // namespace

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

}  // namespace engine
