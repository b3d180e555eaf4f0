#pragma once

#include "engine/Layer.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "scenes/menu/ReversiGameMode.h"

// The main menu. It lives for the whole run and keeps the values every other part of the game
// reads: the chosen mode, the theme in use, the menu page shown and the page being left.
class MainMenu : public engine::Layer {
  public:
    // Menu pages of currentLocation.
    static constexpr int menu_main = 0;
    static constexpr int menu_matches = 2;
    static constexpr int menu_themes = 3;

    // Theme values of currentSkin.
    static constexpr int skin_modern = 0;
    static constexpr int skin_classic = 1;
    static constexpr int skin_none = 2;

    // The one menu scene, built with its layer on the first call.
    static engine::RefPtr<engine::Scene> scene();
    // The one menu layer; null before the menu has been built.
    static MainMenu* sharedInstance();

    static reversi_game getReversiLocation();
    static void setReversiLocation(reversi_game location);
    static int getCurrentSkin();
    static int getCurrentLocation();
    static int getPreviousLocation();

    // Written by the menu's theme builds and page changes.
    static void setCurrentSkin(int skin);
    static void setCurrentLocation(int location);
    static void setPreviousLocation(int location);

    // Puts the shared values back to what a freshly built menu holds.
    static void resetSharedState();

    // The tap of the theme in use.
    static void playTapSound();

    // The host's language, by the exact text of "LANGUAGE_ISO".
    static bool isEnglishLanguage();
    static bool isRussianLanguage();

    // The menu exists, is the running scene and shows its main page.
    static bool mapIsVisible();

  protected:
    // Called by the menu when it builds its scene graph.
    static void setSharedInstance(MainMenu* menu, engine::RefPtr<engine::Scene> scene);

    static engine::RefPtr<engine::Scene> m_sharedScene;
    static MainMenu* m_sharedMainMenu;
};
