/*
 * Thin makers that turn plain arguments into engine actions and hand them back as Step or Timed
 * handles, so that transitions can be written as nested calls. A Timed result can go into
 * easeOut(), while sequence() and spawn() take either kind as a Step.
 */
#include "scenes/menu/MenuActions.h"

#include "engine/Animation.h"
#include "engine/Node.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"

namespace menu_actions {

Timed delay(float seconds) {
    return engine::DelayTime::create(seconds);
}

Step call(std::function<void()> function) {
    return engine::CallFunc::create(std::move(function));
}

// The list is taken by value and moved on, so a temporary list written at the call is not copied
// here.
Timed sequence(std::vector<Step> steps) {
    return engine::Sequence::create(std::move(steps));
}

Timed spawn(std::vector<Step> parts) {
    return engine::Spawn::create(std::move(parts));
}

Timed fadeTo(float seconds, std::uint8_t opacity) {
    return engine::FadeTo::create(seconds, opacity);
}

Timed fadeIn(float seconds) {
    return engine::FadeIn::create(seconds);
}

Timed fadeOut(float seconds) {
    return engine::FadeOut::create(seconds);
}

Timed moveTo(float seconds, engine::Vec2 position) {
    return engine::MoveTo::create(seconds, position);
}

Timed scaleTo(float seconds, float scale) {
    return engine::ScaleTo::create(seconds, scale);
}

Timed scaleTo(float seconds, float scaleX, float scaleY) {
    return engine::ScaleTo::create(seconds, scaleX, scaleY);
}

Step place(engine::Vec2 position) {
    return engine::Place::create(position);
}

Step opacityNow(std::uint8_t opacity) {
    // The opacity is captured by value because the step runs later, when the argument is gone. The
    // node comes in as the callback's parameter, so the maker needs no target.
    return engine::CallFuncN::create([opacity](engine::Node* node) { node->setOpacity(opacity); });
}

Step colourNow(engine::Color3B colour) {
    // Same pattern as opacityNow(): the colour travels inside the callback until the step is
    // reached.
    return engine::CallFuncN::create([colour](engine::Node* node) { node->setColor(colour); });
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

Timed animate(engine::Animation* animation) {
    // The bare pointer is wrapped in a RefPtr here, because Animate is given a handle.
    return engine::Animate::create(engine::RefPtr<engine::Animation>(animation));
}

}  // namespace menu_actions
