/*
 * Declares a colour blend that can be created from a Color3B or from three channel values.
 */
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Color3B.h"

namespace engine {

// Changes the node's own colour to a value.
class TintTo : public ActionInterval {
  public:
    static RefPtr<TintTo> create(float seconds, Color3B color);
    static RefPtr<TintTo> create(float seconds, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    Color3B end_;
    // Taken from the node at each start, so clone() passes on only the end colour.
    Color3B start_;
};

}  // namespace engine
