#include "scenes/game/CaptionTouchArea.h"

#include <algorithm>

namespace {

struct Span {
    float from;
    float to;
};

// The extra length and its share below `from` that make [-picture / 2, picture / 2] plus the
// extra reach over `needed`, keeping what `current` reaches. Positions are relative to the
// picture's centre.
void widen(float picture, Span current, Span needed, float& extra, float& share) {
    const float from = std::min(current.from, needed.from);
    const float to = std::max(current.to, needed.to);
    extra = (to - from) - picture;
    share = extra > 0.0f ? (-picture / 2 - from) / extra : 0.5f;
}

}  // namespace

void coverCaption(TouchableSprite& button, const engine::Label& caption, float margin) {
    const engine::Rect area = button.rect();
    const engine::Rect word = caption.getBoundingBox();
    const engine::Vec2 at = button.getPosition();
    const engine::Size picture = button.getContentSize();
    engine::Size extra;
    engine::Vec2 anchor;
    widen(picture.width, {area.getMinX(), area.getMaxX()},
          {word.getMinX() - at.x - margin, word.getMaxX() - at.x + margin}, extra.width, anchor.x);
    widen(picture.height, {area.getMinY(), area.getMaxY()},
          {word.getMinY() - at.y - margin, word.getMaxY() - at.y + margin}, extra.height, anchor.y);
    button.setAdditionalTouchArea(extra.width, extra.height);
    button.setTouchAnchorPoint(anchor);
}
