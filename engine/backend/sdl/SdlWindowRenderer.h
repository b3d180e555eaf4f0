#pragma once

#include <SDL.h>

namespace engine {

// The renderer the game draws its window with. On a graphics card, its accelerated one; with
// only a rasterizer on the processor behind an OpenGL name (llvmpipe under a virtual display),
// SDL's software renderer straight into the window's own picture. Null when neither can be had.
// The benchmarks' empty window makes its renderer here too, so that both are alike.
SDL_Renderer* makeWindowRenderer(SDL_Window* window);

}  // namespace engine
