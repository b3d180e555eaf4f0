#include "scenes/matches/ScrollFling.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance covered per squared speed, and the glide's length in time per distance and speed.
constexpr double kDistancePerSpeedSquared = 1.0 / 0.004;
constexpr double kGlideTimeScale = 500.0;

float glideSeconds(double distance, double speed) {
    if (speed <= 0.0) {
        return 0.0f;
    }
    return static_cast<float>(std::fabs(distance) / speed / kGlideTimeScale);
}

float returnSeconds(double distance) {
    return static_cast<float>(std::fabs(distance) / ScrollFling::returnSpeed);
}

}  // namespace

double ScrollFling::strokeSpeed(double distance, double milliseconds) {
    // A stroke whose last event came in the same millisecond as its start has no measurable
    // speed; treating it as infinitely fast would throw the list to the overshoot limit.
    if (milliseconds <= 0.0) {
        return 0.0;
    }
    const double speed = std::fabs(distance) / milliseconds;
    return speed < minimumSpeed ? 0.0 : speed;
}

std::vector<ScrollFling::Move> ScrollFling::plan(float listY, float maxScroll, float startY,
                                                 float endY, double milliseconds) {
    const double stroke = static_cast<double>(startY) - static_cast<double>(endY);
    const double speed = strokeSpeed(stroke, milliseconds);
    const double sign = stroke < 0.0 ? -1.0 : 1.0;
    const double distance = sign * speed * speed * kDistancePerSpeedSquared;
    // The faster the stroke, the further past an end the list may glide before it returns.
    const double overshoot = std::min(20.0 * speed, 300.0);
    const double y = static_cast<double>(listY);
    const double top = static_cast<double>(maxScroll);
    double target = y + distance;
    float seconds = glideSeconds(distance, speed);

    std::vector<Move> moves;
    if (target < 0.0) {
        if (y < -overshoot) {
            moves.push_back({0.0f, returnSeconds(y), Easing::none});
            return moves;
        }
        if (target < -overshoot) {
            target = -overshoot;
            seconds = glideSeconds(-overshoot - y, speed);
        }
        moves.push_back({static_cast<float>(target), seconds, Easing::sineOut});
        moves.push_back({0.0f, returnSeconds(target), Easing::sineIn});
        return moves;
    }
    if (target > top) {
        if (y > top + overshoot) {
            moves.push_back({maxScroll, returnSeconds(y - top), Easing::none});
            return moves;
        }
        if (target > top + overshoot) {
            target = top + overshoot;
            seconds = glideSeconds(top + overshoot - y, speed);
        }
        moves.push_back({static_cast<float>(target), seconds, Easing::sineOut});
        moves.push_back({maxScroll, returnSeconds(target - top), Easing::sineIn});
        return moves;
    }
    if (speed > 0.0) {
        moves.push_back({static_cast<float>(target), seconds, Easing::sineOut});
    }
    return moves;
}

std::vector<ScrollFling::Move> ScrollFling::settle(float listY, float maxScroll) {
    if (listY < 0.0f) {
        return {{0.0f, returnSeconds(static_cast<double>(listY)), Easing::sineOut}};
    }
    if (listY > maxScroll) {
        return {{maxScroll, returnSeconds(static_cast<double>(listY - maxScroll)), Easing::sineOut}};
    }
    return {};
}
