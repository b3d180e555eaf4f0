/*
 * Declares a blend between two scales, with its state open to subclasses.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Changes the node's scale to the given values.
class ScaleTo : public ActionInterval {
  public:
    static RefPtr<ScaleTo> create(float seconds, float scale);
    static RefPtr<ScaleTo> create(float seconds, float scaleX, float scaleY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  protected:
    // Protected because ScaleBy derives the end from the start each time it begins; here the end
    // is fixed by create().
    float endX_ = 1.0f, endY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
};

}  // namespace engine
