/*
 * Decides the next touch toward a goal from the program's state. `aim` goes by the scene: `inGame`
 * answers windows, leaves games of other modes and picks moves, while `inMenu` finds the way
 * through the pages and themes. Nothing is remembered between calls; the choice rests on the
 * state, the goal and the numbers drawn from `pick`, so the same draws on the same states give the
 * same touches. An empty result means there is nothing to touch now, and `reachable` tells whether
 * the goal can still be worked toward or should be replaced.
 */
#include "tests/e2e/support/StormGuide.h"

namespace {

// These numbers have to agree with "mode", "skin" and "location" in the program's state.
// TouchStorm.cpp compares the modern skin and the theme page as plain 0 and 3, so a change here
// has to be made there too.
constexpr int modeOnline = 0;
constexpr int modeCpu = 1;
constexpr int modeTwoPlayers = 2;
constexpr int modeLesson = 3;
constexpr int modeProfy = 4;
constexpr int skinModern = 0;
constexpr int pageMain = 0;
constexpr int pageThemes = 3;

using Aim = StormGuide::Aim;
using Goal = StormGuide::Goal;

// The cell of -1 marks the aim as a point; a cell of 0 or more makes the caller ignore x and y.
Aim pointOf(const JsonValue& control) {
    return Aim{static_cast<float>(control["x"].asNumber()),
               static_cast<float>(control["y"].asNumber()), -1};
}

std::optional<Aim> enabled(const JsonValue& control) {
    if (control.isNull() || !control["enabled"].asBool()) {
        return std::nullopt;
    }
    return pointOf(control);
}

}  // namespace

// Theme goals give -1, which matches none of the game modes, so `inGame` treats every such game as
// one to leave.
int StormGuide::modeOf(Goal goal) {
    switch (goal) {
        case Goal::onePlayer:
            return modeCpu;
        case Goal::twoPlayers:
            return modeTwoPlayers;
        case Goal::profy:
            return modeProfy;
        case Goal::lesson:
            return modeLesson;
        default:
            return -1;
    }
}

namespace {

bool isThemeGoal(Goal goal) {
    return goal == Goal::classicTheme || goal == Goal::modernTheme;
}

// The main-page item that starts a mode: the fourth item starts the lesson only in the
// modern theme; in the classic theme it opens the theme page.
int itemFor(int mode) {
    switch (mode) {
        case modeCpu:
            return 0;
        case modeTwoPlayers:
            return 1;
        case modeProfy:
            return 2;
        default:
            return 3;
    }
}

// The check for an empty list also keeps `pick` from being asked to choose among zero options.
std::optional<Aim> anyWindowButton(const JsonValue& window, const StormGuide::Pick& pick) {
    const JsonValue& buttons = window["buttons"];
    if (buttons.size() == 0) {
        return std::nullopt;
    }
    return pointOf(buttons[static_cast<std::size_t>(pick(static_cast<int>(buttons.size())))]);
}

// The order matters: an open window is answered first, then a game of another mode is left through
// its menu button, and only then is a move considered. When that button is locked or absent, the
// unwanted game is played on.
std::optional<Aim> inGame(const JsonValue& state, Goal goal, const StormGuide::Pick& pick) {
    const JsonValue& game = state["game"];
    const JsonValue& window = state["window"];
    const int mode = state["mode"].asInt();
    const bool wanted = mode == StormGuide::modeOf(goal);
    if (window["open"].asBool()) {
        // A result window of another mode leads back to the menu through its first button.
        if (!wanted && game["gameOver"].asBool() && window["buttons"].size() > 0) {
            return pointOf(window["buttons"][0]);
        }
        return anyWindowButton(window, pick);
    }
    if (!wanted) {
        if (std::optional<Aim> menu = enabled(game["menuButton"])) {
            return menu;
        }
        // A lesson is left only by its end: play on.
    }
    const std::vector<int> legal = game["variantArr"].asInts();
    // With two players both sides are moved by touch, so "yourTurn" is not asked for in that mode.
    const bool playable = game["inputEnabled"].asBool() && !game["moveInProgress"].asBool() &&
                          (game["yourTurn"].asBool() || mode == modeTwoPlayers);
    if (!playable || legal.empty()) {
        return std::nullopt;
    }
    // Now and then an undo, in the modes that have one.
    if ((mode == modeCpu || mode == modeProfy) && pick(12) == 0) {
        // One chance in twelve. When undo is locked, the step falls through to an ordinary move.
        if (std::optional<Aim> undo = enabled(game["undoButton"])) {
            return undo;
        }
    }
    Aim move;
    move.cell = legal[static_cast<std::size_t>(pick(static_cast<int>(legal.size())))];
    return move;
}

// A lesson goal on the classic main page takes four touches: the fourth item opens the theme page,
// "modernTheme" switches, "back" returns, and the fourth item now starts the lesson.
std::optional<Aim> inMenu(const JsonValue& state, Goal goal, const StormGuide::Pick& pick) {
    const JsonValue& menu = state["menu"];
    const JsonValue& window = state["window"];
    if (window["open"].asBool()) {
        return anyWindowButton(window, pick);
    }
    const bool modern = state["skin"].asInt() == skinModern;
    const int page = state["location"].asInt();
    if (page == pageThemes) {
        // Switch to the theme the goal needs (the lesson lives in the modern one, the theme
        // page goals alternate), then go back.
        const bool wantModern = goal == Goal::lesson || goal == Goal::modernTheme;
        // The goals that are neither lesson nor modern theme want the classic one here, so a
        // two-player goal on the modern theme page first switches to classic and then goes back.
        if (wantModern != modern) {
            return enabled(menu[wantModern ? "modernTheme" : "classicTheme"]);
        }
        if (isThemeGoal(goal)) {
            return std::nullopt;  // arrived; the storm picks its next goal
        }
        return enabled(menu["back"]);
    }
    if (page != pageMain) {
        return enabled(menu["back"]);
    }
    const JsonValue& items = menu["items"];
    // On the modern main page a theme goal has no way forward; `reachable` is false for that
    // state, which lets the caller choose another goal.
    if (isThemeGoal(goal) || (goal == Goal::lesson && !modern)) {
        // Only the classic fourth item opens the theme page.
        return modern ? std::nullopt : enabled(items[3]);
    }
    // Theme goals have returned above, so the mode passed on is that of a game or the lesson.
    return enabled(items[static_cast<std::size_t>(itemFor(StormGuide::modeOf(goal)))]);
}

const char* modeName(int mode) {
    switch (mode) {
        case modeOnline:
            return "online";
        case modeCpu:
            return "one player";
        case modeTwoPlayers:
            return "two players";
        case modeLesson:
            return "lesson";
        case modeProfy:
            return "profy";
        default:
            return "no mode";
    }
}

}  // namespace

const char* StormGuide::goalName(Goal goal) {
    switch (goal) {
        case Goal::onePlayer:
            return "one-player game";
        case Goal::twoPlayers:
            return "two-player game";
        case Goal::profy:
            return "profy game";
        case Goal::lesson:
            return "lesson";
        case Goal::classicTheme:
            return "classic theme page";
        case Goal::modernTheme:
            return "modern theme page";
    }
    // The switch has no default, so a compiler can warn about a goal added without a name; this
    // line serves values outside the enumeration.
    return "";
}

// A missing scene is read as an empty name and, like scenes other than game and menu, gives no
// touch.
std::optional<StormGuide::Aim> StormGuide::aim(const JsonValue& state, Goal goal,
                                               const Pick& pick) {
    const std::string scene = state["scene"].isNull() ? "" : state["scene"].asString();
    if (scene == "game") {
        return inGame(state, goal, pick);
    }
    if (scene == "menu") {
        return inMenu(state, goal, pick);
    }
    return std::nullopt;
}

bool StormGuide::reachable(const JsonValue& state, Goal goal) {
    const bool modern = state["skin"].asInt() == skinModern;
    const bool themePage =
        state["scene"].asString() == "menu" && state["location"].asInt() == pageThemes;
    if (goal == Goal::lesson) {
        return modern || themePage;
    }
    if (isThemeGoal(goal)) {
        return !modern || themePage;
    }
    return true;
}

// The name serves as a key, so two states with the same name count as one screen. An open window
// adds its title, as in `game, classic, profy, window "..."`, and so counts as a screen of its
// own. Scenes other than menu and game return their bare name.
std::string StormGuide::screenName(const JsonValue& state) {
    const std::string scene = state["scene"].isNull() ? "none" : state["scene"].asString();
    const std::string theme = state["skin"].asInt() == skinModern ? "modern" : "classic";
    const JsonValue& window = state["window"];
    std::string name;
    if (scene == "menu") {
        const int page = state["location"].asInt();
        name = "menu, " + theme + ", " +
               (page == pageMain     ? "main page"
                : page == pageThemes ? "theme page"
                                     : "match page");
    } else if (scene == "game") {
        name = std::string("game, ") + theme + ", " + modeName(state["mode"].asInt());
    } else {
        return scene;
    }
    if (window["open"].asBool()) {
        const JsonValue& title = window["title"];
        name += ", window \"" + (title.isNull() ? std::string() : title.asString()) + "\"";
    }
    return name;
}
