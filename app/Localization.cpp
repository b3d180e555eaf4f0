/*
 * Passes each text lookup to whichever host is installed at that moment and caches nothing, so a
 * replaced host answers from the next call on.
 */
#include "app/Localization.h"

#include "app/HostBridge.h"
#include "engine/base/Log.h"

std::string Localization::getString(std::string_view key) {
    HostBridge* host = HostBridge::installed();
    if (host == nullptr) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            engine::log("Localization: no host is installed; texts show their keys");
        }
        return std::string(key);
    }
    return host->getLocalizationStr(key);
}

std::string Localization::getString(const char* key) {
    if (key == nullptr) {
        engine::log("Localization: asked for the text of a null key");
        return {};
    }
    // The explicit view selects the other overload; passing the bare pointer would call this one
    // again without end.
    return getString(std::string_view(key));
}
