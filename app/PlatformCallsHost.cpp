// The host pass-throughs of the platform facade: web pages and the analytics hook go to the
// installed host; without one they are logged.

#include "app/HostBridge.h"
#include "app/PlatformCalls.h"
#include "engine/base/Log.h"

void PlatformCalls::OpenURL(const char* url) {
    if (url == nullptr) {
        engine::log("PlatformCalls: OpenURL without an address");
        return;
    }
    HostBridge* host = HostBridge::installed();
    if (host == nullptr) {
        engine::log("PlatformCalls: no host to open %s", url);
        return;
    }
    host->openURL(url);
}

bool PlatformCalls::showFlurry() {
    HostBridge* host = HostBridge::installed();
    if (host == nullptr) {
        engine::log("PlatformCalls: no host for showFlurry");
        return false;
    }
    return host->showFlurry();
}
