#include "app/GameApplication.h"

#include "app/General.h"
#include "app/LaunchScene.h"
#include "app/PlatformCalls.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"

namespace {

void applySoundSetting() {
    engine::AudioEngine::getInstance()->setMuted(!PlatformCalls::isSoundOn());
}

}  // namespace

GameApplication::~GameApplication() {
    if (soundListener_ != 0) {
        PlatformCalls::removeSettingsListener(soundListener_);
    }
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();

    applySoundSetting();
    if (soundListener_ == 0) {
        soundListener_ = PlatformCalls::addSettingsListener(applySoundSetting);
    }

    // The engine has made its window (or off-screen frame) before it launches the game.
    const engine::Size frame = emulatedFrame_.value_or(director->getFrameSize());
    engine::log("1 Design width = %f Design height = %f", static_cast<double>(frame.width),
                static_cast<double>(frame.height));

    const engine::Size design = General::designResolutionFor(frame.width, frame.height);
    director->setDesignResolutionSize(design.width, design.height,
                                      engine::ResolutionPolicy::showAll);
    // The scenes' backgrounds go on into the bars of a screen of another shape.
    director->setFullBleed(true);

    General::windowSize = director->getWinSize();
    General::centerPoint = {General::windowSize.width * 0.5f, General::windowSize.height * 0.5f};

    director->setAnimationInterval(1.0 / 60.0);

    engine::RefPtr<engine::Scene> launch = LaunchScene::scene();
    if (!launch) {
        engine::log("GameApplication: the launch screen could not be made");
        return false;
    }
    director->runWithScene(launch);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    // The system may end the app in the background: a record that could not be stored yet
    // gets one more try now.
    PlatformCalls::saveUnsavedRecords();
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
}
