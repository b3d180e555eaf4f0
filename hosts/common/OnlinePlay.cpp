/*
 * Switches the game between the offline match service and the network one. The service now in
 * place is the only state consulted, so stopping without a start does nothing.
 */
#include "hosts/common/OnlinePlay.h"

#include <utility>

#include "engine/runtime/Director.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/online/NetworkMatchService.h"

void OnlinePlay::start(std::unique_ptr<MatchTransport> transport, engine::SettingsStore& settings,
                       std::function<void()> wake) {
    GameCenter::installService(
        std::make_unique<NetworkMatchService>(std::move(transport), settings, std::move(wake)));
    // The hook looks the service up anew in each frame and holds no pointer to it.
    engine::Director::getInstance()->setFrameStartHook([] { GameCenter::pumpEvents(); });
    GameCenter::init();
}

void OnlinePlay::stop() {
    if (service() == nullptr) {
        return;
    }
    engine::Director::getInstance()->setFrameStartHook(nullptr);
    GameCenter::installService(nullptr);
}

NetworkMatchService* OnlinePlay::service() {
    return dynamic_cast<NetworkMatchService*>(&GameCenter::service());
}
