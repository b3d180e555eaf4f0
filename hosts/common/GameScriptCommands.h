#pragma once

#include <string>

namespace engine {
class ScriptRunner;
}

// The game's own commands of a headless script:
//
//   cell N       a tap on the centre of board cell N (0..63, x * 8 + y) of the game scene, found
//                through the scene's own touch grid; two frames, like `tap`
//   state        one line of JSON: what is shown and what is stored (see stateJson)
//   online ...   the match service's online calls: register NAME, invite NAME, link, code
//                CODE, quick, accept ID, decline ID, open ID, quit ID, remove ID
//
// (`background` and `foreground` are the engine's own.)
class GameScriptCommands {
  public:
    static void registerCommands(engine::ScriptRunner& runner);

    // One JSON object: "scene" ("launch", "menu", "game" or "none"), "mode", "skin",
    // "location", "design" (the design size), "game" (board lists, turn flags, level,
    // indicator, scores), "menu" (the centres of the four items, the back control and the two
    // theme pictures, each with whether it is enabled), "window" (of the scene shown: open,
    // texts, the centres of its enabled buttons in design points) and "store" (level, theme
    // and the three saved games as hex) and "online" (null offline; else connected, the
    // player's name, the queued moves and every match with its outcome, turn and record).
    static std::string stateJson();
};
