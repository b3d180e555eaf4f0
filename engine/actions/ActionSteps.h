#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/base/Color3B.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {
class Animation;
}

// Short names for the actions that scenes chain into their timelines, so that a sequence reads
// as the steps it is made of: sequence({delay(0.5f), fadeTo(0.3f, 255), call(...)}).
namespace engine::steps {

using Step = RefPtr<FiniteTimeAction>;
using Timed = RefPtr<ActionInterval>;

Timed delay(float seconds);
Step call(std::function<void()> function);
Timed sequence(std::vector<Step> steps);
Timed spawn(std::vector<Step> parts);
RefPtr<Action> forever(const Timed& action);
Timed moveTo(float seconds, Vec2 position);
Timed moveBy(float seconds, float dx, float dy);
Timed scaleTo(float seconds, float scale);
Timed scaleTo(float seconds, float scaleX, float scaleY);
Timed rotateBy(float seconds, float degrees);
Timed fadeTo(float seconds, std::uint8_t opacity);
Timed fadeIn(float seconds);
Timed fadeOut(float seconds);
Timed tintTo(float seconds, Color3B colour);
Step place(Vec2 position);
// Sets the opacity or the colour at once, as a step of a sequence.
Step opacityNow(std::uint8_t opacity);
Step colourNow(Color3B colour);
Step show();
Step hide();
Timed easeOut(const Timed& action, float rate);
Timed animate(Animation* animation);

}  // namespace engine::steps
