#include "scenes/game/ScoreIndicatorTurn.h"

ScoreIndicatorTurn ScoreIndicatorTurn::toward(float currentRotation, float targetAngle) {
    // Drop whole turns with a whole-number division, as the indicator only ever spins forward.
    const int wholeDegrees = static_cast<int>(currentRotation);
    const float reduced = currentRotation - static_cast<float>(360 * (wholeDegrees / 360));
    float target = targetAngle;
    if (target <= reduced) {
        target += 360.0f;
    }
    ScoreIndicatorTurn turn;
    turn.degrees = target - reduced;
    turn.seconds = turn.degrees / 360.0f;
    return turn;
}
