#include "scenes/shared/FullBleed.h"

#include <algorithm>

#include "engine/nodes/Sprite.h"
#include "engine/runtime/Director.h"

namespace full_bleed {

engine::Rect screen() {
    return engine::Director::getInstance()->getFrameRectInDesign();
}

void cover(engine::Sprite& picture) {
    const engine::Size size = picture.getContentSize();
    if (!(size.width > 0) || !(size.height > 0)) {
        return;
    }
    const engine::Rect frame = screen();
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    // The picture stays centred on the design area; it must reach the farther edge on each
    // side.
    const float halfWidth =
        std::max(design.width / 2 - frame.getMinX(), frame.getMaxX() - design.width / 2);
    const float halfHeight =
        std::max(design.height / 2 - frame.getMinY(), frame.getMaxY() - design.height / 2);
    picture.setScale(std::max({1.0f, 2 * halfWidth / size.width, 2 * halfHeight / size.height}));
}

}  // namespace full_bleed
