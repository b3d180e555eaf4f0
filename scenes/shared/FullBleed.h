#pragma once

#include "engine/base/Color4B.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/nodes/LayerColor.h"

namespace engine {
class Sprite;
}

// Backgrounds that continue into the bars of a screen taller or wider than the design area
// (the director draws the whole frame, see engine::Director::setFullBleed).
namespace full_bleed {

// The whole screen in the scene's design points, bars included.
engine::Rect screen();

// Where a colour layer that fills the screen goes (a background, a dimmer, a cover): the whole
// screen with a margin of 250 points all round, for the moves and zooms of the scene.
engine::Rect layerArea();
// Such a layer, placed there; null when it cannot be made.
engine::RefPtr<engine::LayerColor> colourLayer(engine::Color4B colour);

// Makes a picture centred on the design area cover the whole screen: scaled up about its
// centre just enough (never down, so a picture as large as the design area keeps its texels).
void cover(engine::Sprite& picture);

}  // namespace full_bleed
