#include "app/HostBridge.h"

#include <utility>

#include "engine/input/TextInput.h"

namespace {

std::unique_ptr<HostBridge>& installedHost() {
    static std::unique_ptr<HostBridge> host;
    return host;
}

}  // namespace

void HostBridge::install(std::unique_ptr<HostBridge> host) {
    // Move the old host out first so that a host whose destructor asks for the installed one never
    // sees itself half destroyed.
    std::unique_ptr<HostBridge> previous = std::exchange(installedHost(), std::move(host));
}

HostBridge* HostBridge::installed() {
    return installedHost().get();
}

bool HostBridge::copyToClipboard(std::string_view text) {
    return engine::TextInput::setClipboardText(std::string(text));
}
