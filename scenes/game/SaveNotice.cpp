/*
 * Turns save-state reports from the platform into a label that fades in when records could not be
 * stored and out once they are. From onEnter to onExit the label is registered as the listener,
 * and both its reports and the check made on entering go through tell, which acts only on a change
 * of state. While the notice shows, a repeating action asks for another save, and a report that
 * all is stored stops it.
 */
#include "scenes/game/SaveNotice.h"

#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/actions/ActionSteps.h"

using namespace engine::steps;

namespace {

constexpr int retryTag = 1292;
constexpr int fadeTag = 1293;

}  // namespace

engine::RefPtr<SaveNotice> SaveNotice::create(std::function<bool()> classicTheme) {
    auto notice = engine::makeRef<SaveNotice>();
    if (!notice->initWithTTF("", "HelveticaNeue.ttf", 26, {}, engine::TextHAlignment::center,
                             engine::TextVAlignment::top)) {
        return nullptr;
    }
    notice->classicTheme_ = std::move(classicTheme);
    notice->setTag(tag);
    notice->setOpacity(0);
    notice->setVisible(false);
    return notice;
}

void SaveNotice::onEnter() {
    engine::Label::onEnter();
    PlatformCalls::setSaveStateListener([this](bool stored) { tell(stored); });
    // A game left unsaved and opened again says so at once.
    tell(!PlatformCalls::hasUnsavedRecords());
}

void SaveNotice::onExit() {
    // The listener captures this, so it is detached here; a later report would otherwise reach a
    // label that may be gone.
    PlatformCalls::setSaveStateListener(nullptr);
    engine::Label::onExit();
}

void SaveNotice::tell(bool everyRecordStored) {
    // With telling_ false and everything stored, true equals !false and nothing happens, so
    // entering with a whole save starts no fade.
    if (everyRecordStored == !telling_) {
        return;
    }
    telling_ = !everyRecordStored;
    if (tellingChanged_) {
        tellingChanged_();
    }
    // A leftover fade-out ends in hide(), which would take away a notice that has just begun to
    // show again.
    stopAllActionsByTag(fadeTag);
    if (everyRecordStored) {
        stopAllActionsByTag(retryTag);
        auto fade = sequence({fadeTo(0.3f, 0), hide()});
        fade->setTag(fadeTag);
        runAction(fade);
        return;
    }
    const bool classic = classicTheme_ && classicTheme_();
    setString(Localization::getString("SAVE_FAILED"));
    setFontName(classic ? "HelveticaNeueBold.ttf" : "HelveticaNeueLight.ttf");
    setColor(classic ? engine::Color3B{255, 255, 255} : engine::Color3B{230, 30, 40});
    setVisible(true);
    auto fade = fadeTo(0.3f, 255);
    fade->setTag(fadeTag);
    runAction(fade);
    // Off the frame's path: one try every two seconds, each bounded by the store's short wait.
    auto retry = forever(
        sequence({delay(retrySeconds), call([]() { PlatformCalls::saveUnsavedRecords(); })}));
    retry->setTag(retryTag);
    runAction(retry);
}
