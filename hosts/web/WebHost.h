#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/HostBridge.h"
#include "hosts/common/HostTexts.h"
#include "hosts/common/LanguageChoice.h"

// The host of the game in a browser tab: texts from the string table of the browser's
// language, web pages opened in a new tab with no way back to the game's page, and the
// analytics hook as a log line.
class WebHost : public HostBridge {
  public:
    // Opens an address that has passed the check in a new tab (window.open with "noopener").
    using Open = std::function<void(const std::string& url)>;

    // The page's share sheet: whether the browser has one, and opening it for a link.
    struct Share {
        std::function<bool()> available;
        std::function<void(const std::string& title, const std::string& url)> open;
    };

    static std::unique_ptr<WebHost> create(const std::filesystem::path& resourcesDir,
                                           LanguageChoice::Language language, Open open,
                                           Share share = {});

    WebHost(HostTexts texts, Open open, Share share = {});

    // A key that the table does not hold answers with the key itself; it is logged once.
    std::string getLocalizationStr(std::string_view key) override;
    // Opens http and https addresses only; anything else (javascript:, file:, data: ...) is
    // logged and dropped.
    void openURL(std::string_view url) override;
    // Writes a log line; there is no analytics service in the browser, so it answers false.
    bool showFlurry() override;
    bool canShare() override;
    void share(std::string_view title, std::string_view url) override;

  private:
    HostTexts texts_;
    Open open_;
    Share share_;
};
