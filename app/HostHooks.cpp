#include "app/HostHooks.h"

#include <utility>

#include "engine/base/Log.h"

namespace {

std::function<void()>& closeAppHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<bool()>& inMainMenuHook() {
    static std::function<bool()> hook;
    return hook;
}

}  // namespace

void HostHooks::setCloseApp(std::function<void()> hook) {
    closeAppHook() = std::move(hook);
}

void HostHooks::setInMainMenu(std::function<bool()> hook) {
    inMainMenuHook() = std::move(hook);
}

void HostHooks::closeApp() {
    // A copy, so that a hook which replaces the hooks while it runs stays alive until it returns.
    std::function<void()> hook = closeAppHook();
    if (!hook) {
        engine::log("HostHooks: the host asked to close, but nothing is running to close");
        return;
    }
    hook();
}

bool HostHooks::inMainMenu() {
    std::function<bool()> hook = inMainMenuHook();
    return hook ? hook() : false;
}
