#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/resources/Animation.h"

namespace engine {

class Sprite;

// Plays an Animation on a sprite: frame i shows from i × delay on; the last frame stays
// (or the original picture comes back, when the animation says so). On a node that is not
// a sprite it does nothing.
class Animate : public ActionInterval {
  public:
    // Null (logged) for an empty handle.
    static RefPtr<Animate> create(const RefPtr<Animation>& animation);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    const RefPtr<Animation>& getAnimation() const { return animation_; }

  private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    Sprite* sprite_ = nullptr;
    int shownIndex_ = -1;
};

}  // namespace engine
