/*
 * Plays by polling: each pass reads the session's state, taps at most one button or cell, and lets
 * the program run a little before reading again. Nothing is remembered about the board; only the
 * last window title is kept between passes, to record each opening once. The wait methods use the
 * same polling but never tap.
 */
#include "tests/e2e/support/GamePlayer.h"

namespace {

constexpr double step = 0.25;

// Compares by prefix, so a title may carry more text after the given one; an empty entry would
// match every title.
bool isOneOf(const std::string& title, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        if (title.starts_with(text)) {
            return true;
        }
    }
    return false;
}

}  // namespace

GamePlayer::GamePlayer(ProgramSession& session, const StringTable& texts)
    : session_(session), texts_(texts) {}

std::string GamePlayer::text(const std::string& key) const {
    const std::string* found = texts_.find(key);
    return found != nullptr ? *found : key;
}

JsonValue GamePlayer::playToEndWindow(Colour colour, double maxSeconds) {
    std::string lastTitle;
    // Counts the waits asked of the session, not clock time: 0.25 s for an ordinary pass and 0.4 +
    // 0.25 = 0.65 s for one that handles a window.
    for (double played = 0; played < maxSeconds;) {
        const JsonValue state = session_.state();
        if (state.isNull()) {
            return {};
        }
        const JsonValue& window = state["window"];
        const JsonValue& game = state["game"];
        if (state["scene"].asString() != "game") {
            // Forgetting the title lets a later window with the same title be recorded as a new
            // opening.
            lastTitle.clear();
            session_.wait(step);
            played += step;
            continue;
        }
        if (window["open"].asBool()) {
            const std::string title = window["title"].isNull() ? "" : window["title"].asString();
            if (title != lastTitle) {
                titles_.push_back(title);
                lastTitle = title;
            }
            const bool ended =
                game["gameOver"].asBool() || isOneOf(title, {text("CONGRATULATION")});
            if (ended) {
                return state;
            }
            // Wait until the window has popped in fully and its buttons are in place.
            session_.wait(0.4);
            // The state is read again because the window may have closed or changed during the
            // wait; a tap based on the old one could hit something else.
            const JsonValue settled = session_.state();
            if (settled["window"]["open"].asBool() &&
                settled["window"]["title"].isNull() == false &&
                settled["window"]["title"].asString() == title) {
                // Only the colour choice can take the second button (index 1); other windows get
                // their first.
                const bool choice = title == text("CHOOSE_TITLE");
                session_.tapWindowButton(settled, choice && colour == Colour::second ? 1 : 0);
            }
            session_.wait(step);
            played += 0.4 + step;
            continue;
        }
        lastTitle.clear();
        // With two players at one device either side's turn is played here, so yourTurn is not
        // required.
        const bool twoPlayers = state["mode"].asInt() == 2;
        const std::vector<int> legal = game["variantArr"].asInts();
        if (game["inputEnabled"].asBool() && !game["moveInProgress"].asBool() && !legal.empty() &&
            (game["yourTurn"].asBool() || twoPlayers)) {
            session_.cell(legal.front());
            ++moves_;
        }
        session_.wait(step);
        played += step;
    }
    return {};
}

JsonValue GamePlayer::waitForScene(const std::string& scene, double maxSeconds) {
    // Both ends are checked: a limit of 5 s gives reads at 0, 0.25, ... 5.0, which is 21 reads.
    for (double waited = 0; waited <= maxSeconds; waited += step) {
        JsonValue state = session_.state();
        if (state["scene"].asString() == scene && !state["window"]["open"].asBool()) {
            return state;
        }
        session_.wait(step);
    }
    return {};
}

// A null state needs no special case: its lookups give an empty scene name, so the loop just waits
// on.
JsonValue GamePlayer::waitForYourMove(double maxSeconds) {
    for (double waited = 0; waited <= maxSeconds; waited += step) {
        JsonValue state = session_.state();
        const JsonValue& game = state["game"];
        // A window that still fades out takes the touches around it.
        if (state["scene"].asString() == "game" && !state["window"]["open"].asBool() &&
            game["inputEnabled"].asBool() && !game["moveInProgress"].asBool() &&
            game["variantArr"].size() > 0) {
            return state;
        }
        session_.wait(step);
    }
    return {};
}
