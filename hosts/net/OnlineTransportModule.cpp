#include "hosts/net/OnlineTransportModule.h"

#include <memory>
#include <string>
#include <type_traits>

#include "hosts/net/BeastMatchTransport.h"

extern "C" __attribute__((visibility("default"))) MatchTransport* reversiMakeMatchTransport(
    int version, const ServerAddress& address, online_transport_module::LogLine log) {
    if (version != online_transport_module::interfaceVersion || log == nullptr) {
        return nullptr;
    }
    // Ownership passes to the program, which holds it in a unique_ptr of its own.
    return std::make_unique<BeastMatchTransport>(
               address, [log](const std::string& line) { log(line.c_str()); })
        .release();
}

// The program finds the entry by name: its type is checked here, where it is defined.
static_assert(std::is_same_v<decltype(&reversiMakeMatchTransport), online_transport_module::Entry>);
