#include "app/LaunchScene.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/TextureCache.h"
#include "engine/runtime/Director.h"
#include "scenes/shared/FullBleed.h"

namespace {

constexpr float splashFadeIn = 1.0f;
constexpr float crossFadeToMenu = 0.5f;
// Between two steps of the menu's preparation: time enough to read a picture on a worker.
constexpr float preparationSpacing = 0.15f;

LaunchScene::MainMenuMaker& mainMenuMaker() {
    static LaunchScene::MainMenuMaker maker;
    return maker;
}

bool isBareFileName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

LaunchScene::Preparation& mainMenuPreparation() {
    static LaunchScene::Preparation steps;
    return steps;
}

LaunchScene::Preparation& mainMenuWarmUp() {
    static LaunchScene::Preparation steps;
    return steps;
}

}  // namespace

engine::RefPtr<engine::Scene> LaunchScene::scene() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<LaunchScene> layer = create();
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

engine::RefPtr<LaunchScene> LaunchScene::create() {
    return engine::makeInitialized<LaunchScene>();
}

std::string LaunchScene::splashFileName(std::string_view hostText, bool classic) {
    const char* fallback = classic ? defaultClassicSplash : defaultModernSplash;
    if (!isBareFileName(hostText)) {
        // The text is data from the host: logged through "%s", never used as a path.
        engine::log("LaunchScene: splash name \"%s\" is not a file of the resources; showing %s",
                    std::string(hostText).c_str(), fallback);
        return fallback;
    }
    return std::string(hostText);
}

const LaunchScene* LaunchScene::inScene(const engine::Scene* scene) {
    if (scene == nullptr) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (const auto* launch = dynamic_cast<const LaunchScene*>(child.get())) {
            return launch;
        }
    }
    return nullptr;
}

bool LaunchScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const bool classic = PlatformCalls::isClassicSkin();
    const std::string name = splashFileName(
        Localization::getString(classic ? "DEFAULT_CLASSIC" : "DEFAULT_MODERN"), classic);

    std::string shown = name;
    engine::RefPtr<engine::Sprite> splash = engine::Sprite::create(name);
    if (!splash) {
        const char* fallback = classic ? defaultClassicSplash : defaultModernSplash;
        if (name != fallback) {
            engine::log("LaunchScene: no splash picture %s; showing %s", name.c_str(), fallback);
            splash = engine::Sprite::create(fallback);
            shown = fallback;
        }
    }
    if (splash) {
        splash->setPosition(window.width * 0.5f, window.height * 0.5f);
        // On a screen of another shape the splash's felt or white page reaches its edges, as
        // the menu's and the game's backgrounds do.
        full_bleed::cover(*splash);
        splash->setOpacity(0);
        addChild(splash, 1, splashTag);
        splashFile_ = shown;
    } else {
        // Without a picture the menu still comes after the same time.
        engine::log("LaunchScene: no splash picture at all");
    }
    return true;
}

void LaunchScene::onEnter() {
    engine::Layer::onEnter();
    engine::Node* carrier = getChildByTag(splashTag);
    engine::RefPtr<engine::FiniteTimeAction> wait =
        carrier != nullptr
            ? engine::RefPtr<engine::FiniteTimeAction>(engine::FadeIn::create(splashFadeIn))
            : engine::RefPtr<engine::FiniteTimeAction>(engine::DelayTime::create(splashFadeIn));
    if (carrier == nullptr) {
        carrier = this;
    }
    carrier->runAction(engine::Sequence::create(
        wait, engine::RefPtr<engine::FiniteTimeAction>(
                  engine::CallFunc::create([this]() { callMainMenu(); }))));
    prepareMainMenu();
}

void LaunchScene::prepareMainMenu() {
    const Preparation& steps = mainMenuPreparation();
    if (!steps.empty() && steps.front()) {
        steps.front()();
    }
    // The other steps and the building of the menu, each in a frame of its own, spaced so
    // that pictures read on worker threads are ready when they are handed over, and all done
    // well before the fade-in ends; callMainMenu then finds the menu built.
    const float spacing =
        std::min(preparationSpacing, 0.8f * splashFadeIn / static_cast<float>(steps.size() + 1));
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> sequence;
    auto after = [&](float delay, std::function<void()> work) {
        sequence.emplace_back(engine::DelayTime::create(delay));
        sequence.emplace_back(engine::CallFunc::create(std::move(work)));
    };
    for (std::size_t i = 1; i < steps.size(); ++i) {
        after(spacing, steps[i]);
    }
    after(spacing, []() {
        if (mainMenuMaker()) {
            mainMenuMaker()();
        }
    });
    // Then, in the time left before the fade-in ends, the menu's own last steps and the
    // cross-fade's off-screen picture with the menu drawn into it once: the fade's first
    // frame only draws.
    Preparation finish = mainMenuWarmUp();
    finish.emplace_back([]() {
        if (mainMenuMaker()) {
            engine::RefPtr<engine::Scene> menu = mainMenuMaker()();
            engine::Director::getInstance()->prepareCrossFade(menu.get());
        }
    });
    const float built = spacing * static_cast<float>(steps.size());
    const float finishSpacing = (splashFadeIn - built) / static_cast<float>(finish.size() + 1);
    for (std::function<void()>& step : finish) {
        after(finishSpacing, std::move(step));
    }
    runAction(engine::Sequence::create(std::move(sequence)));
}

void LaunchScene::setMainMenuMaker(MainMenuMaker maker) {
    mainMenuMaker() = std::move(maker);
}

void LaunchScene::setMainMenuPreparation(Preparation steps) {
    mainMenuPreparation() = std::move(steps);
}

void LaunchScene::setMainMenuWarmUp(Preparation steps) {
    mainMenuWarmUp() = std::move(steps);
}

void LaunchScene::callMainMenu() {
    if (!mainMenuMaker()) {
        engine::log("LaunchScene: there is no main menu to open");
        return;
    }
    engine::RefPtr<engine::Scene> menu = mainMenuMaker()();
    if (!menu) {
        engine::log("LaunchScene: the main menu could not be built");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setDepthTest(true);
    director->replaceScene(menu, crossFadeToMenu);
}

void LaunchScene::onExit() {
    removeAllChildren(true);
    // The splash is shown once a run: its picture is not kept.
    if (!splashFile_.empty()) {
        engine::Director::getInstance()->getTextureCache()->unloadTextureForKey(splashFile_);
    }
    engine::Layer::onExit();
}
