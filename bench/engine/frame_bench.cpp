// One frame with 200, 2,000 and 10,000 animated sprites (frame animation and movement),
// updated and drawn by the engine's headless loop, against two baselines that draw the same
// textured quads with plain SDL calls, set up as the engine sets up its own: the same
// software renderer on the same kind of off-screen surface, the same texture (RGBA, straight
// alpha, blended, linear scaling), one call per sprite, SDL_RenderCopyF in one and
// SDL_RenderGeometry in the other.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/engine/AnimatedSprites.h"
#include "bench/support/MedianReporter.h"
#include "engine/base/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/HeadlessSession.h"

namespace {

using animatedsprites::animationFrames;
using animatedsprites::cell;
using animatedsprites::frameHeight;
using animatedsprites::frameWidth;
using animatedsprites::home;
using animatedsprites::stripPicture;

// Where the baselines draw sprite i on frame `frame`: the moves and the animation frame the
// engine's actions give it.
struct Placement {
    float left;
    float top;
    int shown;
};
Placement placementOf(int i, long frame) {
    const double t = static_cast<double>(frame) / 60.0;
    const double phase = std::fmod(t, 2.0);
    const float offset = static_cast<float>(phase < 1.0 ? 20.0 * phase : 20.0 * (2.0 - phase));
    const int shown = static_cast<int>(std::fmod(t, 0.33) / 0.033) % animationFrames;
    const engine::Vec2 p = home(i);
    return {p.x + offset - 32.0f, static_cast<float>(frameHeight) - p.y - 32.0f, shown};
}

// The plain SDL side: a software renderer on an off-screen surface and the strip texture, as
// the engine's headless device makes them.
struct PlainSdl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

    PlainSdl() {
        SDL_Init(0);
        surface = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        engine::Image strip = stripPicture();
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    strip.width, strip.height);
        SDL_UpdateTexture(texture, nullptr, strip.pixels.data(), strip.width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    ~PlainSdl() {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }
    PlainSdl(const PlainSdl&) = delete;
    PlainSdl& operator=(const PlainSdl&) = delete;

    void clear() {
        SDL_SetRenderDrawColor(renderer, 20, 60, 30, 255);
        SDL_RenderClear(renderer);
    }
};

void EngineFrame(benchmark::State& state) {
    const int spriteCount = static_cast<int>(state.range(0));
    engine::setLogEcho(false);
    engine::HeadlessSession session({frameWidth, frameHeight});
    if (!session.isReady()) {
        state.SkipWithError("the headless engine did not start");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(frameWidth, frameHeight);
    engine::RefPtr<engine::Scene> scene = animatedsprites::makeScene(spriteCount);
    director->runWithScene(scene);
    session.stepFrame();
    for (auto _ : state) {
        session.stepFrame();
    }
}

// Frames of the plain SDL side: clear, each sprite drawn by `drawSprite(sdl, placement)`,
// present.
template <typename DrawSprite>
void plainSdlFrames(benchmark::State& state, DrawSprite drawSprite) {
    const int spriteCount = static_cast<int>(state.range(0));
    PlainSdl sdl;
    long frame = 0;
    for (auto _ : state) {
        ++frame;
        sdl.clear();
        for (int i = 0; i < spriteCount; ++i) {
            drawSprite(sdl, placementOf(i, frame));
        }
        SDL_RenderPresent(sdl.renderer);
    }
}

void PlainSdlCopy(benchmark::State& state) {
    plainSdlFrames(state, [](PlainSdl& sdl, const Placement& p) {
        const SDL_Rect source{p.shown * cell, 0, cell, cell};
        const SDL_FRect target{p.left, p.top, cell, cell};
        SDL_RenderCopyF(sdl.renderer, sdl.texture, &source, &target);
    });
}

void PlainSdlGeometry(benchmark::State& state) {
    plainSdlFrames(state, [](PlainSdl& sdl, const Placement& p) {
        static constexpr int indices[6] = {0, 1, 2, 2, 1, 3};
        const float u0 = static_cast<float>(p.shown) / animationFrames;
        const float u1 = static_cast<float>(p.shown + 1) / animationFrames;
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex quad[4] = {{{p.left, p.top + cell}, white, {u0, 1.0f}},
                                    {{p.left + cell, p.top + cell}, white, {u1, 1.0f}},
                                    {{p.left, p.top}, white, {u0, 0.0f}},
                                    {{p.left + cell, p.top}, white, {u1, 0.0f}}};
        SDL_RenderGeometry(sdl.renderer, sdl.texture, quad, 4, indices, 6);
    });
}

void spriteCounts(benchmark::internal::Benchmark* bench) {
    bench->Arg(200)->Arg(2000)->Arg(10000);
    bench->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
}

BENCHMARK(PlainSdlCopy)->Apply(spriteCounts);
BENCHMARK(PlainSdlGeometry)->Apply(spriteCounts);
BENCHMARK(EngineFrame)->Apply(spriteCounts);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* count : {"200", "2000", "10000"}) {
        const double engineTime = reporter.medianTime("EngineFrame", count);
        const double copyTime = reporter.medianTime("PlainSdlCopy", count);
        const double geometryTime = reporter.medianTime("PlainSdlGeometry", count);
        if (engineTime <= 0.0 || copyTime <= 0.0 || geometryTime <= 0.0) {
            continue;
        }
        const double faster = std::min(copyTime, geometryTime);
        std::printf(
            "%5s sprites: engine %.3f ms, SDL_RenderCopyF %.3f ms, SDL_RenderGeometry "
            "%.3f ms, engine / faster %.3f (goal: at most 1.10)\n",
            count, engineTime, copyTime, geometryTime, engineTime / faster);
    }
    benchmark::Shutdown();
    return 0;
}
