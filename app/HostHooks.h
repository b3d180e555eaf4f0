#pragma once

#include <functional>

// The calls that the host makes into the game ("close the application", "is the main menu on
// screen?") arrive here; the parts of the game that can answer them install a hook. Until a hook is
// installed the calls answer safely: closing is logged and ignored, and the main menu counts as not
// shown. Everything runs on the engine's thread.
class HostHooks {
  public:
    // What ends the engine when the host closes the application.
    static void setCloseApp(std::function<void()> hook);

    // Whether the main menu is the running scene and shows its main page.
    static void setInMainMenu(std::function<bool()> hook);

    // Called by the host bridges.
    static void closeApp();
    static bool inMainMenu();
};
