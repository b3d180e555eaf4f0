#pragma once

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

// Values every screen of the game places its pictures by, fixed once at launch.
class General {
  public:
    // The window in design points, and its centre.
    static engine::Size windowSize;
    static engine::Vec2 centerPoint;

    // The design resolution for a device frame of `frameWidth` x `frameHeight` pixels: the
    // height kept within 960..1136 and the width within 640..768, keeping the frame's aspect
    // where one of the tries allows it. Every picture of the game is drawn for that range, so
    // phones and tablets of any portrait shape see the same layout, with bars where the
    // aspect cannot be met. A frame without area gets the tallest phone layout, 640 x 1136.
    static engine::Size designResolutionFor(float frameWidth, float frameHeight);
};
