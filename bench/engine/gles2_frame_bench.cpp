// One frame drawn by the GLES2 device (Mesa on an EGL pbuffer; llvmpipe where there is no
// graphics card) against the same frame drawn by SDL's software renderer in the same run: the
// engine frame bench's 200 and 2,000 animated sprites, and a game screen of the classic theme
// (its background, board and discs, four discs turning over, the turn indicator turning)
// drawn whole. GL's frames end with glFinish, so that they count the drawing, not only its
// queueing.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/engine/AnimatedSprites.h"
#include "bench/support/MedianReporter.h"
#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/backend/gles2/OffscreenGles2Device.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/Animation.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/HeadlessSession.h"

namespace {

using animatedsprites::frameHeight;
using animatedsprites::frameWidth;

enum class Renderer { software, gles2 };

// Frame size and design size are the same, so both renderers fill the same area in the same units.
// Only the gles2 choice replaces the device factory; software keeps the session's default. A null
// result means the engine did not become ready.
std::unique_ptr<engine::HeadlessSession> startSession(Renderer renderer) {
    engine::HeadlessSession::Options options;
    options.frameWidth = frameWidth;
    options.frameHeight = frameHeight;
    if (renderer == Renderer::gles2) {
        options.makeRenderDevice = engine::createOffscreenGles2RenderDevice;
    }
    auto session = std::make_unique<engine::HeadlessSession>(options);
    if (!session->isReady()) {
        return nullptr;
    }
    engine::Director::getInstance()->setDesignResolutionSize(frameWidth, frameHeight);
    return session;
}

// The classic theme's game screen, built from the game's own pictures.
engine::RefPtr<engine::Scene> gameScreen() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The names looked up below come from this atlas, so it is loaded first. When it cannot be,
    // the null makes GameScreen skip its run.
    if (!frames->addSpriteFramesWithFile("reversi_classic_1_atlas.plist")) {
        return nullptr;
    }
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    // Hands the sprite back so that the caller can run an action on it. A null sprite is passed
    // over and returned as null, which is why the disc loop tests its result.
    auto place = [&scene](engine::RefPtr<engine::Sprite> sprite, float x, float y) {
        if (sprite) {
            sprite->setPosition(x, y);
            scene->addChild(sprite);
        }
        return sprite;
    };
    place(engine::Sprite::create("classic_fon.png"), 320, 568);
    place(engine::Sprite::createWithSpriteFrameName("classic_gamefield_box.png"), 320, 520);
    place(engine::Sprite::createWithSpriteFrameName("classic_gamefield.png"), 320, 520);
    std::vector<engine::RefPtr<engine::SpriteFrame>> turning;
    // Eleven names, b2w_000.png to b2w_010.png, each 11 characters long, so they fit the buffer
    // with their terminator. A frame the cache lacks is left out of the animation.
    for (int f = 0; f <= 10; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "b2w_%03d.png", f);
        if (engine::RefPtr<engine::SpriteFrame> frame = frames->getSpriteFrameByName(name)) {
            turning.push_back(frame);
        }
    }
    engine::RefPtr<engine::Animation> turn = engine::Animation::create(turning, 0.05f);
    // Every other cell gets a disc, 32 in all, with the column in cell / 8 and the row in cell %
    // 8. Cell 20 is column 2, row 4, at x = 54 + 2 * 76 = 206 and y = 254 + 4 * 76 = 558; 20 / 2 =
    // 10 leaves 1 when divided by 3, so it is black.
    for (int cell = 0; cell < 64; cell += 2) {
        const float x = 54.0f + static_cast<float>(cell / 8) * 76.0f;
        const float y = 254.0f + static_cast<float>(cell % 8) * 76.0f;
        const bool black = (cell / 2) % 3 != 0;
        engine::RefPtr<engine::Sprite> disc =
            place(engine::Sprite::createWithSpriteFrameName(black ? "classic_fishka_black.png"
                                                                  : "classic_fishka_white.png"),
                  x, y);
        // True for cells 4, 20, 36 and 52. Each of these discs gets its own Animate, made from the
        // one shared Animation.
        if (disc && cell % 16 == 4) {
            disc->runAction(engine::RepeatForever::create(engine::Animate::create(turn)));
        }
    }
    for (const auto& [text, x] : {std::pair{"Player 1", 93.0f}, {"Player 2", 545.0f}}) {
        engine::RefPtr<engine::Label> label =
            engine::Label::createWithTTF(text, "HelveticaNeueBold.ttf", 30);
        if (label) {
            label->setPosition(x, 850);
            scene->addChild(label);
        }
    }
    engine::RefPtr<engine::Label> indicator =
        engine::Label::createWithTTF(">", "HelveticaNeueBold.ttf", 60);
    if (indicator) {
        indicator->setPosition(320, 918);
        indicator->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f)));
        scene->addChild(indicator);
    }
    return scene;
}

// The first step is taken before the timed loop, so that work done once for a new scene stays out
// of the figures. glFinish acts on the context current on this thread, so it is called only when
// the session draws with GLES2.
void drawFrames(benchmark::State& state, Renderer renderer, engine::HeadlessSession& session) {
    session.stepFrame();
    for (auto _ : state) {
        session.stepFrame();
        if (renderer == Renderer::gles2) {
            glFinish();
        }
    }
}

// The library may call this several times while it settles the iteration count, so each call
// starts its own engine and scene outside the timed loop.
void Sprites(benchmark::State& state, Renderer renderer) {
    engine::setLogEcho(false);
    std::unique_ptr<engine::HeadlessSession> session = startSession(renderer);
    if (!session) {
        // SkipWithError only marks the run; the return keeps the code below from using a null
        // session.
        state.SkipWithError("the headless engine did not start on this device");
        return;
    }
    engine::Director::getInstance()->runWithScene(
        animatedsprites::makeScene(static_cast<int>(state.range(0))));
    drawFrames(state, renderer, *session);
}

void GameScreen(benchmark::State& state, Renderer renderer) {
    engine::setLogEcho(false);
    std::unique_ptr<engine::HeadlessSession> session = startSession(renderer);
    if (!session) {
        state.SkipWithError("the headless engine did not start on this device");
        return;
    }
    // Declared after the session, so that this reference to the scene is dropped before the
    // session is destroyed.
    engine::RefPtr<engine::Scene> scene = gameScreen();
    if (!scene) {
        state.SkipWithError("the classic theme's pictures are not in the resources folder");
        return;
    }
    // Drawn whole, as a window without a kept picture draws every frame that changes.
    engine::Director::getInstance()->setRedrawsOnlyChanges(false);
    engine::Director::getInstance()->runWithScene(scene);
    drawFrames(state, renderer, *session);
}

void measured(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
}

// The second macro argument becomes part of the name, as in Sprites/software/200. main builds the
// same names to find the results, so a rename has to be made in both places.
BENCHMARK_CAPTURE(Sprites, software, Renderer::software)->Arg(200)->Arg(2000)->Apply(measured);
BENCHMARK_CAPTURE(Sprites, gles2, Renderer::gles2)->Arg(200)->Arg(2000)->Apply(measured);
BENCHMARK_CAPTURE(GameScreen, software, Renderer::software)->Apply(measured);
BENCHMARK_CAPTURE(GameScreen, gles2, Renderer::gles2)->Apply(measured);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> scenes[] = {
        {"Sprites", "200"}, {"Sprites", "2000"}, {"GameScreen", ""}};
    for (const auto& [scene, args] : scenes) {
        const double software = reporter.medianTime(std::string(scene) + "/software", args);
        const double gles2 = reporter.medianTime(std::string(scene) + "/gles2", args);
        // A command-line filter can leave a pair incomplete; it then prints nothing, and no
        // division by zero can follow.
        if (software <= 0.0 || gles2 <= 0.0) {
            continue;
        }
        // 12 ms against 10 ms gives 1.200, within the goal. The goal is only printed and does not
        // change the exit code.
        std::printf(
            "%-10s %5s: GLES2 %.3f ms, software %.3f ms, GLES2 / software %.3f "
            "(goal: at most 1.25)\n",
            scene, args, gles2, software, gles2 / software);
    }
    benchmark::Shutdown();
    return 0;
}
