#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tests/e2e/support/JsonValue.h"

// Where a storm's aimed touches go so that it reaches every screen: toward one goal at a
// time (a game of one mode played to its result, or a theme page), read from the program's
// `state`. Touches that are not aimed fall anywhere; these see to it that the storm does not
// stay on one screen.
class StormGuide {
  public:
    enum class Goal { onePlayer, twoPlayers, profy, lesson, classicTheme, modernTheme };
    static constexpr int goalCount = 6;
    static const char* goalName(Goal goal);

    // A touch on a point (design points) or on a board cell (through the program's `cell`).
    struct Aim {
        float x = 0;
        float y = 0;
        int cell = -1;
    };

    // Chooses among equal options: a number from 0 to below its argument.
    using Pick = std::function<int(int)>;

    // The next touch toward `goal` from what `state` shows; nothing when the program has to be
    // left to run (a fade, the computer's turn, a control that is locked).
    static std::optional<Aim> aim(const JsonValue& state, Goal goal, const Pick& pick);

    // Whether what `state` shows can still lead to `goal`: the modern main page never leads
    // to a theme page, and the classic theme has no lesson, so the lesson needs the modern
    // theme or a theme page and the theme pages need the classic theme or a theme page.
    static bool reachable(const JsonValue& state, Goal goal);

    // The game mode a goal plays (the values of the program's "mode"); -1 for a theme page.
    static int modeOf(Goal goal);

    // A short name of the screen `state` shows, for the tally of screens a storm has seen.
    static std::string screenName(const JsonValue& state);
};
