/*
 * Builds the engine's actions behind short free functions, so a scene can write an animation as
 * one nested expression. Each function hands its arguments to the matching create call and returns
 * the counted pointer without starting anything; a node has to run the result. Timed results
 * convert to Step, which lets sequence and spawn mix them with instant steps such as call, show
 * and hide.
 */
#include "scenes/game/SceneActions.h"

#include <utility>

#include "engine/Animation.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"

namespace scene_actions {

Timed delay(float seconds) {
    return engine::DelayTime::create(seconds);
}

Step call(std::function<void()> function) {
    return engine::CallFunc::create(std::move(function));
}

Timed sequence(std::vector<Step> steps) {
    return engine::Sequence::create(std::move(steps));
}

Timed spawn(std::vector<Step> parts) {
    return engine::Spawn::create(std::move(parts));
}

// Returns a plain Action, not a Step, since an endless repeat has no finish: it can't be put
// inside sequence or spawn and has to be run by itself.
engine::RefPtr<engine::Action> forever(const Timed& action) {
    return engine::RepeatForever::create(action);
}

Timed scaleTo(float seconds, float scale) {
    return engine::ScaleTo::create(seconds, scale);
}

Timed rotateBy(float seconds, float degrees) {
    return engine::RotateBy::create(seconds, degrees);
}

Timed moveBy(float seconds, float dx, float dy) {
    return engine::MoveBy::create(seconds, engine::Vec2{dx, dy});
}

Timed fadeTo(float seconds, std::uint8_t opacity) {
    return engine::FadeTo::create(seconds, opacity);
}

Timed fadeOut(float seconds) {
    return engine::FadeOut::create(seconds);
}

Timed tintTo(float seconds, engine::Color3B colour) {
    return engine::TintTo::create(seconds, colour);
}

Step show() {
    return engine::Show::create();
}

Step hide() {
    return engine::Hide::create();
}

Timed easeOut(const Timed& action, float rate) {
    return engine::EaseOut::create(action, rate);
}

// The raw pointer is wrapped in a RefPtr here, so the action shares ownership of the animation.
Timed animate(engine::Animation* animation) {
    return engine::Animate::create(engine::RefPtr<engine::Animation>(animation));
}

}  // namespace scene_actions
