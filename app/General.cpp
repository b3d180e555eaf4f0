#include "app/General.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float minDesignWidth = 640;
constexpr float maxDesignWidth = 768;
constexpr float minDesignHeight = 960;
constexpr float maxDesignHeight = 1136;

bool heightFits(float height) {
    return height >= minDesignHeight && height <= maxDesignHeight;
}

}  // namespace

engine::Size General::windowSize;
engine::Vec2 General::centerPoint;

engine::Size General::designResolutionFor(float frameWidth, float frameHeight) {
    if (!(frameWidth > 0) || !(frameHeight > 0) || !std::isfinite(frameWidth) ||
        !std::isfinite(frameHeight)) {
        return {minDesignWidth, maxDesignHeight};
    }

    // First the height, then the width that keeps the frame's aspect at that height.
    const float height = std::clamp(frameHeight, minDesignHeight, maxDesignHeight);
    const float width = std::floor(frameWidth * height / frameHeight);
    if (width >= minDesignWidth && width <= maxDesignWidth) {
        return {width, height};
    }

    // Too narrow or too wide: the nearest allowed width, with the height of the frame's aspect.
    const float clampedWidth = std::clamp(width, minDesignWidth, maxDesignWidth);
    const float heightForClampedWidth = frameHeight * clampedWidth / frameWidth;
    if (heightFits(heightForClampedWidth)) {
        return {clampedWidth, heightForClampedWidth};
    }

    // The frame's own width, when it lies in range, may still give an allowed height.
    const float frameWidthInRange = std::clamp(frameWidth, minDesignWidth, maxDesignWidth);
    const float heightForFrameWidth = frameHeight * frameWidthInRange / frameWidth;
    if (heightFits(heightForFrameWidth)) {
        return {frameWidthInRange, heightForFrameWidth};
    }

    // No try keeps the aspect: both clamped, the show-all policy adds the bars.
    return {clampedWidth, height};
}
