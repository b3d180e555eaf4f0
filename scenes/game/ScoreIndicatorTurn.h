#pragma once

// How far the score indicator turns to settle on its target angle (180: the opponent leads,
// 360: the local player leads). It always turns forward, by more than 0 and at most 360
// degrees, at one full turn per second.
struct ScoreIndicatorTurn {
    float degrees = 0.0f;
    float seconds = 0.0f;

    static ScoreIndicatorTurn toward(float currentRotation, float targetAngle);
};
