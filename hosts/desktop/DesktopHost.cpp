#include "hosts/desktop/DesktopHost.h"

#include <optional>
#include <utility>

#include "engine/base/Log.h"
#include "hosts/desktop/WebAddress.h"

std::unique_ptr<DesktopHost> DesktopHost::create(const std::filesystem::path& resourcesDir,
                                                 LanguageChoice::Language language, Launch launch) {
    const std::filesystem::path folder = resourcesDir / "strings";
    std::optional<StringTable> texts =
        StringTable::load(folder / LanguageChoice::tableName(language));
    if (!texts && language != LanguageChoice::Language::english) {
        engine::log("DesktopHost: falling back to the English texts");
        texts = StringTable::load(folder /
                                  LanguageChoice::tableName(LanguageChoice::Language::english));
    }
    if (!texts) {
        engine::log("DesktopHost: no string table could be read; texts show their keys");
        texts.emplace();
    }
    return std::make_unique<DesktopHost>(std::move(*texts), std::move(launch));
}

DesktopHost::DesktopHost(StringTable texts, Launch launch)
    : texts_(std::move(texts)), launch_(std::move(launch)) {
    if (!launch_) {
        launcher_ = std::make_unique<ProcessLauncher>();
        launch_ = [launcher = launcher_.get()](const std::vector<std::string>& command) {
            return launcher->launch(command);
        };
    }
}

std::string DesktopHost::getLocalizationStr(std::string_view key) {
    if (const std::string* text = texts_.find(key)) {
        return *text;
    }
    std::string missing(key);
    if (reportedMissingKeys_.insert(missing).second) {
        engine::log("DesktopHost: no text for key %s; showing the key", missing.c_str());
    }
    return missing;
}

void DesktopHost::openURL(std::string_view url) {
    const std::string shown = WebAddress::printable(url);
    if (!WebAddress::isOpenable(url)) {
        engine::log("DesktopHost: not opening %s (only http and https addresses are opened)",
                    shown.c_str());
        return;
    }
    engine::log("DesktopHost: opening %s", shown.c_str());
    if (!launch_({"xdg-open", std::string(url)})) {
        engine::log("DesktopHost: the desktop's opener could not be started for %s", shown.c_str());
    }
}

bool DesktopHost::showFlurry() {
    engine::log("DesktopHost: showFlurry (no analytics on the desktop)");
    return false;
}
