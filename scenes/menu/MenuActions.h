#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Color3B.h"
#include "engine/RefPtr.h"
#include "engine/Vec2.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/FiniteTimeAction.h"

namespace engine {
class Animation;
}

// Short names for the engine actions the menu builds its transitions from.
namespace menu_actions {

using Step = engine::RefPtr<engine::FiniteTimeAction>;
using Timed = engine::RefPtr<engine::ActionInterval>;

Timed delay(float seconds);
Step call(std::function<void()> function);
Timed sequence(std::vector<Step> steps);
Timed spawn(std::vector<Step> parts);
Timed fadeTo(float seconds, std::uint8_t opacity);
Timed fadeIn(float seconds);
Timed fadeOut(float seconds);
Timed moveTo(float seconds, engine::Vec2 position);
Timed scaleTo(float seconds, float scale);
Timed scaleTo(float seconds, float scaleX, float scaleY);
Step place(engine::Vec2 position);
// Sets the opacity at once, as a step of a sequence.
Step opacityNow(std::uint8_t opacity);
Step colourNow(engine::Color3B colour);
Step show();
Step hide();
Timed easeOut(const Timed& action, float rate);
Timed animate(engine::Animation* animation);

}  // namespace menu_actions
