/*
 * Works out how far backgrounds must reach on a screen whose shape differs from the design area,
 * and sizes colour layers and pictures to match; all of it starts from the frame rectangle that
 * screen() gets from the director.
 */
#include "scenes/shared/FullBleed.h"

#include <algorithm>

#include "engine/nodes/Sprite.h"
#include "engine/runtime/Director.h"

namespace full_bleed {

engine::Rect screen() {
    return engine::Director::getInstance()->getFrameRectInDesign();
}

engine::Rect layerArea() {
    constexpr float margin = 250;
    const engine::Rect frame = screen();
    // A frame from -50 to 690 across gives a layer that starts at -300 and is 740 + 500 = 1240
    // wide.
    return {frame.getMinX() - margin, frame.getMinY() - margin, frame.size.width + 2 * margin,
            frame.size.height + 2 * margin};
}

engine::RefPtr<engine::LayerColor> colourLayer(engine::Color4B colour) {
    const engine::Rect area = layerArea();
    engine::RefPtr<engine::LayerColor> layer =
        engine::LayerColor::create(colour, area.size.width, area.size.height);
    if (layer) {
        layer->setPosition(area.origin);
    }
    return layer;
}

void cover(engine::Sprite& picture) {
    const engine::Size size = picture.getContentSize();
    // Written as a negation so that a NaN size is turned away along with zero; both would spoil
    // the divisions below.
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
    // One scale for both axes, so the picture is not distorted. With a design width of 640 and a
    // frame from -50 to 690, halfWidth is 370, and a picture 640 wide needs 740 / 640, about 1.16.
    picture.setScale(std::max({1.0f, 2 * halfWidth / size.width, 2 * halfHeight / size.height}));
}

}  // namespace full_bleed
