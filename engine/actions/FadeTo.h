/*
 * Declares the opacity fade that FadeIn and FadeOut build on by fixing its end value.
 */
#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Changes the node's own opacity (0..255) to a value.
class FadeTo : public ActionInterval {
  public:
    static RefPtr<FadeTo> create(float seconds, std::uint8_t opacity);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  protected:
    void setTargetOpacity(std::uint8_t opacity) { end_ = opacity; }

  private:
    std::uint8_t end_ = 255;
    // Overwritten from the node on each start, so a clone has no need to copy it.
    std::uint8_t start_ = 255;
};

}  // namespace engine
