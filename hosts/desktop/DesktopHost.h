#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/HostBridge.h"
#include "hosts/common/HostTexts.h"
#include "hosts/common/LanguageChoice.h"
#include "hosts/desktop/ProcessLauncher.h"
#include "hosts/common/StringTable.h"

// The host of the desktop program: texts from the string table of the chosen language, web
// pages opened by the desktop's opener (`xdg-open`), and the analytics hook as a log line.
//
// Use from main():
//     auto language = LanguageChoice::choose(langArgument, LanguageChoice::processEnvironment());
//     HostBridge::install(DesktopHost::create(resourcesDir, language));
class DesktopHost : public HostBridge {
  public:
    // Starts a helper program from its argument list; true when it started. Tests record the
    // lists instead of starting anything.
    using Launch = std::function<bool(const std::vector<std::string>& command)>;

    // The host of `language`, its texts read from `resourcesDir`/strings/<en|ru>. A table that
    // cannot be read is logged and Russian falls back to English; with no table at all every
    // text shows its key. An empty `launch` starts programs for real.
    static std::unique_ptr<DesktopHost> create(const std::filesystem::path& resourcesDir,
                                               LanguageChoice::Language language,
                                               Launch launch = {});

    DesktopHost(StringTable texts, Launch launch);
    DesktopHost(HostTexts texts, Launch launch);

    // A key that the table does not hold answers with the key itself; it is logged once.
    std::string getLocalizationStr(std::string_view key) override;
    // Opens http and https addresses only; anything else is logged and dropped.
    void openURL(std::string_view url) override;
    // Writes a log line; there is no analytics service on the desktop, so it answers false.
    bool showFlurry() override;

  private:
    HostTexts texts_;
    Launch launch_;
    std::unique_ptr<ProcessLauncher> launcher_;
};
