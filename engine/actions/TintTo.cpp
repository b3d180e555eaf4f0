/*
 * Blends a node's colour from the one it has at start to a fixed end colour, treating red, green
 * and blue separately.
 */
#include "engine/actions/TintTo.h"

#include <cmath>

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<TintTo> TintTo::create(float seconds, Color3B color) {
    RefPtr<TintTo> action = makeRef<TintTo>();
    action->setDuration(seconds);
    action->end_ = color;
    return action;
}

RefPtr<TintTo> TintTo::create(float seconds, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return create(seconds, Color3B(r, g, b));
}

RefPtr<Action> TintTo::clone() const {
    return withTag(create(getDuration(), end_));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start rather than at creation, so the blend begins from the colour the node has by
    // then.
    start_ = target->getColor();
}

void TintTo::update(float progress) {
    Node* node = getTarget();
    if (node == nullptr) {
        return;
    }
    // Works in float so a falling channel gives a negative difference: 200 to 100 at progress 0.25
    // is 175.
    auto mix = [progress](std::uint8_t from, std::uint8_t to) {
        float value = static_cast<float>(from) +
                      (static_cast<float>(to) - static_cast<float>(from)) * progress;
        return static_cast<std::uint8_t>(std::lround(value));
    };
    node->setColor({mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b)});
}

}  // namespace engine
