#pragma once

#include <functional>
#include <memory>

class MatchTransport;
class NetworkMatchService;

namespace engine {
class SettingsStore;
}

// Online play for one run of a program: the network match service over the host's transport
// takes the offline service's place, and every frame begins by handing it what the transport
// has brought in. Without start, the offline service stays.
class OnlinePlay {
  public:
    // `wake` is called from the transport's thread when an answer waits: the host's loop must
    // then draw a frame even when nothing else changes.
    static void start(std::unique_ptr<MatchTransport> transport, engine::SettingsStore& settings,
                      std::function<void()> wake);
    // The offline service again; the network one and its transport end here.
    static void stop();
    // The network service in place, or null.
    static NetworkMatchService* service();
};
