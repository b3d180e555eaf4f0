#include "scenes/shared/PressedLook.h"

#include "engine/nodes/Node.h"
#include "engine/actions/ActionSteps.h"

using namespace engine::steps;

namespace pressed_look {

namespace {

// Marks the caption's pending return to black, the one action a new press stops.
constexpr int returnToBlackTag = 5117;
constexpr float returnToBlackAfter = 0.5f;

}  // namespace

void press(engine::Node* caption) {
    if (caption == nullptr) {
        return;
    }
    caption->stopAllActionsByTag(returnToBlackTag);
    caption->setColor(engine::Color3B::red());
}

void releaseLater(engine::Node* caption) {
    if (caption == nullptr) {
        return;
    }
    engine::Action* back = caption->runAction(
        sequence({delay(returnToBlackAfter), colourNow(engine::Color3B::black())}));
    if (back != nullptr) {
        back->setTag(returnToBlackTag);
    }
}

}  // namespace pressed_look
