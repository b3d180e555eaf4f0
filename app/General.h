#pragma once

// Values every screen of the game places its pictures by, fixed once at launch.
class General {
  public:
    // A width and a height in points.
    struct Extent {
        float width = 0;
        float height = 0;
        bool operator==(const Extent&) const = default;
    };

    // The design resolution for a device frame of `frameWidth` x `frameHeight` pixels: the
    // height kept within 960..1136 and the width within 640..768, keeping the frame's aspect
    // where one of the tries allows it. Every picture of the game is drawn for that range, so
    // phones and tablets of any portrait shape see the same layout, with bars where the
    // aspect cannot be met. A frame without area gets the tallest phone layout, 640 x 1136.
    static Extent designResolutionFor(float frameWidth, float frameHeight);
};
