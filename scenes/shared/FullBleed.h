#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Size.h"

namespace engine {
class Sprite;
}

// Backgrounds that continue into the bars of a screen taller or wider than the design area
// (the director draws the whole frame, see engine::Director::setFullBleed).
namespace full_bleed {

// The whole screen in the scene's design points, bars included.
engine::Rect screen();

// Makes a picture centred on the design area cover the whole screen: scaled up about its
// centre just enough (never down, so a picture as large as the design area keeps its texels).
void cover(engine::Sprite& picture);

}  // namespace full_bleed
