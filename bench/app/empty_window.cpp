// The baseline of bench/app/window_costs.py: an empty SDL window made as the game makes its
// own (the same hints, size, flags and the renderer the game picks for it), one cleared frame, then
// an idle wait for the window system to settle before it closes.
//
//   app_empty_window [--one-picture]
//
// With --one-picture the frame also draws one small picture, blended: what the renderer costs
// as soon as a program draws any picture at all.
#include <SDL.h>

#include "engine/backend/sdl/SdlWindowRenderer.h"

#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    const bool onePicture = argc > 1 && std::strcmp(argv[1], "--one-picture") == 0;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_Log("empty_window: SDL does not start: %s", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Reversi", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 1136,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        SDL_Log("empty_window: no window: %s", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = engine::makeWindowRenderer(window);
    if (renderer == nullptr) {
        SDL_Log("empty_window: no renderer: %s", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (onePicture) {
        SDL_Texture* picture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 16, 16);
        const std::vector<Uint32> pixels(16 * 16, 0x80ff8040u);
        SDL_UpdateTexture(picture, nullptr, pixels.data(), 16 * 4);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        const SDL_Rect where{100, 100, 64, 64};
        SDL_RenderCopy(renderer, picture, nullptr, &where);
    }
    SDL_RenderPresent(renderer);
    const Uint32 until = SDL_GetTicks() + 300;
    SDL_Event event;
    while (SDL_GetTicks() < until) {
        SDL_WaitEventTimeout(&event, 10);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
