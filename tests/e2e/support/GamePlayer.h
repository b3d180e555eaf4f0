#pragma once

#include <string>
#include <vector>

#include "hosts/common/StringTable.h"
#include "tests/e2e/support/JsonValue.h"
#include "tests/e2e/support/ProgramSession.h"

// Plays the game scene of a running program through taps, as a person would: answers the
// colour choice and the no-moves windows, and on every turn of the local player taps the first
// cell of the legal-move list, until a window that ends the game opens.
class GamePlayer {
  public:
    GamePlayer(ProgramSession& session, const StringTable& texts);

    // Which answer of the colour-choice window: its first button (white, or red in the modern
    // theme) or its second (black).
    enum class Colour { first, second };

    // Plays until the result window (or the lesson's end window) is open and returns the
    // state showing it; a null value when the game did not end within `maxSeconds` of play.
    JsonValue playToEndWindow(Colour colour, double maxSeconds = 400);

    // Waits (in small steps) until the program shows `scene` with no window open, and returns
    // that state; null after `maxSeconds`.
    JsonValue waitForScene(const std::string& scene, double maxSeconds = 5);

    // Waits (in small steps) until the local player can tap a cell, and returns that state;
    // null after `maxSeconds`.
    JsonValue waitForYourMove(double maxSeconds = 8);

    // Every window title seen while playing, in order, each once per opening.
    const std::vector<std::string>& titlesSeen() const { return titles_; }
    int movesTapped() const { return moves_; }

    // The English text of a key.
    std::string text(const std::string& key) const;

  private:
    ProgramSession& session_;
    const StringTable& texts_;
    std::vector<std::string> titles_;
    int moves_ = 0;
};
