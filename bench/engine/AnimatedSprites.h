#pragma once

#include "engine/base/Vec2.h"
#include "engine/nodes/Scene.h"
#include "engine/resources/Image.h"

// The engine benches' scene of animated sprites: discs of a ten-frame strip, each running
// through its frames and moving 20 points to and fro, over a colour layer.
namespace animatedsprites {

constexpr int frameWidth = 640;
constexpr int frameHeight = 1136;
constexpr int animationFrames = 10;
constexpr int cell = 64;

// Ten 64 × 64 discs of rising brightness side by side.
engine::Image stripPicture();
// Ten columns of twenty; past 200 sprites the next layers lie a little offset over these.
engine::Vec2 home(int i);
// The scene with `count` sprites, on a 640 × 1136 design resolution.
engine::RefPtr<engine::Scene> makeScene(int count);

}  // namespace animatedsprites
