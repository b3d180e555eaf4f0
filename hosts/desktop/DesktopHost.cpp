/*
 * Answers the game's requests to its host on the desktop: texts, web pages and the analytics hook.
 * Texts come from the shared lookup object, and web addresses are checked before a helper program
 * is started through a replaceable function.
 */
#include "hosts/desktop/DesktopHost.h"

#include <utility>

#include "engine/base/Log.h"
#include "hosts/common/WebAddress.h"

std::unique_ptr<DesktopHost> DesktopHost::create(const std::filesystem::path& resourcesDir,
                                                 LanguageChoice::Language language, Launch launch) {
    return std::make_unique<DesktopHost>(HostTexts::load(resourcesDir, language, "DesktopHost"),
                                         std::move(launch));
}

DesktopHost::DesktopHost(StringTable texts, Launch launch)
    : DesktopHost(HostTexts(std::move(texts), "DesktopHost"), std::move(launch)) {}

DesktopHost::DesktopHost(HostTexts texts, Launch launch)
    : texts_(std::move(texts)), launch_(std::move(launch)) {
    // Without a launch function from the caller, the host owns a real launcher. The function holds
    // only a plain pointer to it, so it must not be copied out and used after the host is gone.
    if (!launch_) {
        launcher_ = std::make_unique<ProcessLauncher>();
        launch_ = [launcher = launcher_.get()](const std::vector<std::string>& command) {
            return launcher->launch(command);
        };
    }
}

std::string DesktopHost::getLocalizationStr(std::string_view key) {
    return texts_.text(key);
}

void DesktopHost::openURL(std::string_view url) {
    // Made before the check, because the refused address is logged as well.
    const std::string shown = WebAddress::printable(url);
    if (!WebAddress::isOpenable(url)) {
        engine::log("DesktopHost: not opening %s (only http and https addresses are opened)",
                    shown.c_str());
        return;
    }
    engine::log("DesktopHost: opening %s", shown.c_str());
    // The checked address begins with a letter, so the opener cannot take it for an option.
    if (!launch_({"xdg-open", std::string(url)})) {
        engine::log("DesktopHost: the desktop's opener could not be started for %s", shown.c_str());
    }
}

bool DesktopHost::showFlurry() {
    engine::log("DesktopHost: showFlurry (no analytics on the desktop)");
    return false;
}
