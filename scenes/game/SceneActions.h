/*
 * Declares the vocabulary for composing actions, split by type. Timed is an action with a
 * duration, Step is any action that finishes, and the endless one is neither, so the compiler
 * rejects chaining anything after it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Color3B.h"
#include "engine/RefPtr.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/FiniteTimeAction.h"

namespace engine {
class Animation;
}

// Short names for the engine actions the game scene chains into its turn flow and animations.
namespace scene_actions {

using Step = engine::RefPtr<engine::FiniteTimeAction>;
using Timed = engine::RefPtr<engine::ActionInterval>;

Timed delay(float seconds);
Step call(std::function<void()> function);
Timed sequence(std::vector<Step> steps);
Timed spawn(std::vector<Step> parts);
engine::RefPtr<engine::Action> forever(const Timed& action);
Timed scaleTo(float seconds, float scale);
Timed rotateBy(float seconds, float degrees);
Timed moveBy(float seconds, float dx, float dy);
Timed fadeTo(float seconds, std::uint8_t opacity);
Timed fadeOut(float seconds);
Timed tintTo(float seconds, engine::Color3B colour);
Step show();
Step hide();
// Takes a Timed because easing reshapes progress over a duration; an instant Step has none and
// does not compile here.
Timed easeOut(const Timed& action, float rate);
Timed animate(engine::Animation* animation);

}  // namespace scene_actions
