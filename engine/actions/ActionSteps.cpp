/*
 * Turns short calls into ready-made actions, forwarding each to the create function of one action
 * class. Nothing runs here: the caller chains the returned handles, and an action gets its node
 * only when it is started. The functions keep no state, so each call gives whatever create
 * returns, a null handle included.
 */
#include "engine/actions/ActionSteps.h"

#include <utility>

#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"
#include "engine/nodes/Node.h"
#include "engine/resources/Animation.h"

namespace engine::steps {

Timed delay(float seconds) {
    return DelayTime::create(seconds);
}

Step call(std::function<void()> function) {
    return CallFunc::create(std::move(function));
}

Timed sequence(std::vector<Step> steps) {
    return Sequence::create(std::move(steps));
}

Timed spawn(std::vector<Step> parts) {
    return Spawn::create(std::move(parts));
}

RefPtr<Action> forever(const Timed& action) {
    // The result is a plain Action, not a Step, so its type keeps it out of sequence and spawn.
    return RepeatForever::create(action);
}

Timed moveTo(float seconds, Vec2 position) {
    return MoveTo::create(seconds, position);
}

Timed moveBy(float seconds, float dx, float dy) {
    return MoveBy::create(seconds, Vec2{dx, dy});
}

Timed scaleTo(float seconds, float scale) {
    return ScaleTo::create(seconds, scale);
}

Timed scaleTo(float seconds, float scaleX, float scaleY) {
    return ScaleTo::create(seconds, scaleX, scaleY);
}

Timed rotateBy(float seconds, float degrees) {
    return RotateBy::create(seconds, degrees);
}

Timed fadeTo(float seconds, std::uint8_t opacity) {
    return FadeTo::create(seconds, opacity);
}

Timed fadeIn(float seconds) {
    return FadeIn::create(seconds);
}

Timed fadeOut(float seconds) {
    return FadeOut::create(seconds);
}

Timed tintTo(float seconds, Color3B colour) {
    return TintTo::create(seconds, colour);
}

Step place(Vec2 position) {
    return Place::create(position);
}

Step opacityNow(std::uint8_t opacity) {
    // The value is captured by copy because the call happens later, when the step runs; CallFuncN
    // supplies the node, so none is needed here.
    return CallFuncN::create([opacity](Node* node) { node->setOpacity(opacity); });
}

Step colourNow(Color3B colour) {
    return CallFuncN::create([colour](Node* node) { node->setColor(colour); });
}

Step show() {
    return Show::create();
}

Step hide() {
    return Hide::create();
}

Timed easeOut(const Timed& action, float rate) {
    // Null for a null action; a rate that is not above 0 is replaced by 1.
    return EaseOut::create(action, rate);
}

Timed animate(Animation* animation) {
    // Wraps the plain pointer in a handle, which the action then holds; a null animation gives a
    // null step.
    return Animate::create(RefPtr<Animation>(animation));
}

}  // namespace engine::steps
