#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"

// The launch screen: the splash picture of the stored theme and the player's language fades
// in over 1.0 s, then the main menu cross-fades over it in 0.5 s.
class LaunchScene : public engine::Layer {
  public:
    // The tag of the splash picture.
    static constexpr int splashTag = 100;

    // A new scene holding a new launch layer; null when it cannot be made.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<LaunchScene> create();

    // The splash picture's file named by the host's text for the theme. Only a bare file
    // name of the resources folder is taken; anything else (a path, "..", an empty text)
    // falls back to the theme's own splash.
    static std::string splashFileName(std::string_view hostText, bool classic);
    static constexpr const char* defaultClassicSplash = "default_classic.png";
    static constexpr const char* defaultModernSplash = "default_modern.png";

    // Builds the main menu and cross-fades to it.
    void callMainMenu();

    // What builds the main menu's scene. The menu installs it (MainMenu::connectToApplication)
    // before the engine launches; the application shell does not depend on the scenes.
    using MainMenuMaker = std::function<engine::RefPtr<engine::Scene>()>;
    static void setMainMenuMaker(MainMenuMaker maker);
    // Steps that make building the menu quick (reading its pictures on worker threads, then
    // handing them to the device one by one). The launch screen runs the first as it begins to
    // fade in and each other in a frame of its own, and then builds the menu, all within the
    // fade-in, so that no frame of the launch is long.
    using Preparation = std::vector<std::function<void()>>;
    static void setMainMenuPreparation(Preparation steps);
    // Steps that get the built menu ready to be shown (its sounds), run each in a frame of its
    // own after the menu is built and before the cross-fade, whose off-screen picture the
    // launch screen then makes and draws the menu into, so that the fade's first frame is
    // not long either.
    static void setMainMenuWarmUp(Preparation steps);

    // The launch layer of `scene`, or null when it is not a launch screen.
    static const LaunchScene* inScene(const engine::Scene* scene);
    static bool isLaunchScene(const engine::Scene* scene) { return inScene(scene) != nullptr; }

    // The file of the splash picture shown (empty when none could be loaded).
    const std::string& splashFile() const { return splashFile_; }

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Made by create().
    LaunchScene() = default;

  protected:
    ~LaunchScene() override = default;

  private:
    void prepareMainMenu();

    std::string splashFile_;
};
