/*
 * Turns progress into a frame index and hands the sprite a new picture only when that index
 * changes. Starting finds the sprite and remembers its picture, update picks the frame, and stop
 * may put the picture back before dropping both.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"

namespace engine {

RefPtr<Animate> Animate::create(const RefPtr<Animation>& animation) {
    if (!animation) {
        log("Animate: no animation given");
        return nullptr;
    }
    RefPtr<Animate> action = makeRef<Animate>();
    action->animation_ = animation;
    action->setDuration(animation->getDuration());
    return action;
}

RefPtr<Action> Animate::clone() const {
    return withTag(create(animation_));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite_ != nullptr ? sprite_->getSpriteFrame() : nullptr;
    shownIndex_ = -1;
}

void Animate::stop() {
    if (sprite_ != nullptr && animation_->getRestoreOriginalFrame() && originalFrame_) {
        sprite_->setSpriteFrame(originalFrame_);
    }
    sprite_ = nullptr;
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float progress) {
    if (sprite_ == nullptr || getTarget() == nullptr) {
        return;
    }
    const auto& frames = animation_->getFrames();
    const std::size_t count = frames.size();
    // A loop count of 0 plays once.
    const unsigned loops = animation_->getLoops() == 0 ? 1 : animation_->getLoops();
    int index = static_cast<int>(count) - 1;
    if (progress < 1.0f) {
        // Position inside the current loop, in frames; a hair of tolerance so that a frame
        // due exactly on this frame's clock shows now.
        double inLoop = static_cast<double>(progress) * loops;
        // Keeps the part within the current loop. With 4 frames and 2 loops, progress 0.625 gives
        // 1.25, then 0.25, then position 1.0001: frame 1.
        inLoop -= std::floor(inLoop);
        double position = inLoop * static_cast<double>(count) + 1e-4;
        index = static_cast<int>(position);
        if (index >= static_cast<int>(count)) {
            index = static_cast<int>(count) - 1;
        }
    }
    // With no frames the index is -1, the same as the starting shownIndex_, so the empty list is
    // not read.
    if (index != shownIndex_) {
        shownIndex_ = index;
        sprite_->setSpriteFrame(frames[static_cast<std::size_t>(index)]);
    }
}

}  // namespace engine
