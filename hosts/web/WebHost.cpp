/*
 * Answers the game's host calls in a browser by way of functions the page hands in, one for
 * opening a tab and a pair for the share sheet. An address must pass WebAddress::isOpenable before
 * it reaches either, and the log gets its printable form.
 */
#include "hosts/web/WebHost.h"

#include <utility>

#include "engine/base/Log.h"
#include "hosts/common/WebAddress.h"

std::unique_ptr<WebHost> WebHost::create(const std::filesystem::path& resourcesDir,
                                         LanguageChoice::Language language, Open open,
                                         Share share) {
    return std::make_unique<WebHost>(HostTexts::load(resourcesDir, language, "WebHost"),
                                     std::move(open), std::move(share));
}

WebHost::WebHost(HostTexts texts, Open open, Share share)
    : texts_(std::move(texts)), open_(std::move(open)), share_(std::move(share)) {}

std::string WebHost::getLocalizationStr(std::string_view key) {
    return texts_.text(key);
}

void WebHost::openURL(std::string_view url) {
    // Made before the check because a refused address is logged too.
    const std::string shown = WebAddress::printable(url);
    if (!WebAddress::isOpenable(url)) {
        engine::log("WebHost: not opening %s (only http and https addresses are opened)",
                    shown.c_str());
        return;
    }
    engine::log("WebHost: opening %s in a new tab", shown.c_str());
    if (open_) {
        open_(std::string(url));
    }
}

bool WebHost::showFlurry() {
    engine::log("WebHost: showFlurry (no analytics in the browser)");
    return false;
}

bool WebHost::canShare() {
    // With the default Share both functions are empty and this is false; the browser is asked anew
    // on each call, and only after both are known to be set.
    return share_.available && share_.open && share_.available();
}

void WebHost::share(std::string_view title, std::string_view url) {
    // Only a link the page could open itself goes to the share sheet.
    if (!canShare() || !WebAddress::isOpenable(url)) {
        engine::log("WebHost: not sharing %s", WebAddress::printable(url).c_str());
        return;
    }
    share_.open(std::string(title), std::string(url));
}
