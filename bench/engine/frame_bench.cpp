// One frame with 200 animated sprites (frame animation and movement), updated and drawn by
// the engine's headless loop, against a baseline that draws the same 200 textured quads from
// the same texture with plain SDL calls on the same kind of off-screen software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/HeadlessSession.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/actions/Animate.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"

namespace {

constexpr int frameWidth = 640;
constexpr int frameHeight = 1136;
constexpr int spriteCount = 200;
constexpr int animationFrames = 10;
constexpr int cell = 64;

// Ten 64 × 64 discs of rising brightness side by side.
engine::Image stripPicture() {
    engine::Image image(cell * animationFrames, cell);
    for (int f = 0; f < animationFrames; ++f) {
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                float dx = static_cast<float>(x) - 31.5f;
                float dy = static_cast<float>(y) - 31.5f;
                bool inside = dx * dx + dy * dy < 30.0f * 30.0f;
                auto shade = static_cast<std::uint8_t>(60 + f * 19);
                image.setPixel(f * cell + x, y,
                               engine::Color4B(shade, shade, 255, inside ? 255 : 0));
            }
        }
    }
    return image;
}

engine::Vec2 home(int i) {
    return {40.0f + static_cast<float>(i % 10) * 60.0f, 60.0f + static_cast<float>(i / 10) * 52.0f};
}

void EngineFrame(benchmark::State& state) {
    engine::setLogEcho(false);
    engine::HeadlessSession session({frameWidth, frameHeight});
    if (!session.isReady()) {
        state.SkipWithError("the headless engine did not start");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(frameWidth, frameHeight);
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(stripPicture());
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    for (int f = 0; f < animationFrames; ++f) {
        frames.push_back(engine::SpriteFrame::create(
            texture, engine::Rect(static_cast<float>(f * cell), 0, cell, cell), 1.0f, "f"));
    }
    engine::RefPtr<engine::Animation> animation = engine::Animation::create(frames, 0.033f);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(20, 60, 30, 255)));
    for (int i = 0; i < spriteCount; ++i) {
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrame(frames[0]);
        sprite->setPosition(home(i));
        sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        sprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(1.0f, {20.0f, 0.0f}),
                                     engine::MoveBy::create(1.0f, {-20.0f, 0.0f}))));
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    session.stepFrame();
    for (auto _ : state) {
        session.stepFrame();
    }
}

void PlainSdlQuads(benchmark::State& state) {
    SDL_Init(0);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    engine::Image strip = stripPicture();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, strip.width, strip.height);
    SDL_UpdateTexture(texture, nullptr, strip.pixels.data(), strip.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    long frame = 0;
    for (auto _ : state) {
        ++frame;
        SDL_SetRenderDrawColor(renderer, 20, 60, 30, 255);
        SDL_RenderClear(renderer);
        const double t = static_cast<double>(frame) / 60.0;
        const double phase = std::fmod(t, 2.0);
        const float offset = static_cast<float>(phase < 1.0 ? 20.0 * phase : 20.0 * (2.0 - phase));
        const int shown = static_cast<int>(std::fmod(t, 0.33) / 0.033) % animationFrames;
        for (int i = 0; i < spriteCount; ++i) {
            engine::Vec2 p = home(i);
            float left = p.x + offset - 32.0f;
            float top = static_cast<float>(frameHeight) - p.y - 32.0f;
            float u0 = static_cast<float>(shown) / animationFrames;
            float u1 = static_cast<float>(shown + 1) / animationFrames;
            SDL_Color white{255, 255, 255, 255};
            SDL_Vertex quad[4] = {{{left, top + cell}, white, {u0, 1.0f}},
                                  {{left + cell, top + cell}, white, {u1, 1.0f}},
                                  {{left, top}, white, {u0, 0.0f}},
                                  {{left + cell, top}, white, {u1, 0.0f}}};
            SDL_RenderGeometry(renderer, texture, quad, 4, indices, 6);
        }
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
}

BENCHMARK(PlainSdlQuads)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);

// Keeps the medians so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.medians.count("EngineFrame") != 0 &&
        reporter.medians.count("PlainSdlQuads") != 0) {
        double engineTime = reporter.medians["EngineFrame"];
        double plainTime = reporter.medians["PlainSdlQuads"];
        std::printf(
            "\nframe with %d animated sprites: engine %.3f ms, plain SDL %.3f ms, ratio %.3f "
            "(goal: at most 1.25)\n",
            spriteCount, engineTime, plainTime, engineTime / plainTime);
    }
    benchmark::Shutdown();
    return 0;
}
