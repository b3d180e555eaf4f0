#include "hosts/desktop/OnlineTransportLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/base/Log.h"
#include "hosts/net/OnlineTransportModule.h"

namespace {

// Beside the program itself, wherever it was started from: never a folder the environment or
// the working directory names, so that no other code can be slipped in under the module's name.
std::filesystem::path modulePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return program.parent_path() / online_transport_module::fileName;
}

online_transport_module::Entry loadEntry() {
    const std::filesystem::path path = modulePath();
    if (path.empty()) {
        engine::log("online: the program's own folder is unknown; playing offline");
        return nullptr;
    }
    // Kept loaded for the run: the transports it makes run its code until they are destroyed.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        engine::log("online: the network module %s could not be loaded (%s); playing offline",
                    path.c_str(), reason != nullptr ? reason : "no reason given");
        return nullptr;
    }
    void* entry = dlsym(module, online_transport_module::entryName);
    if (entry == nullptr) {
        engine::log("online: %s is not the game's network module; playing offline", path.c_str());
        return nullptr;
    }
    return reinterpret_cast<online_transport_module::Entry>(entry);
}

void logLine(const char* line) {
    engine::log("%s", line);
}

}  // namespace

std::unique_ptr<MatchTransport> loadOnlineTransport(const ServerAddress& address) {
    static const online_transport_module::Entry entry = loadEntry();
    if (entry == nullptr) {
        return nullptr;
    }
    std::unique_ptr<MatchTransport> transport(
        entry(online_transport_module::interfaceVersion, address, &logLine));
    if (!transport) {
        engine::log(
            "online: the network module beside the program is of another build; "
            "playing offline");
    }
    return transport;
}
