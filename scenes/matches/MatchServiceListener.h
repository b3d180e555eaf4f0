#pragma once

#include <string>

// What the game hears back from an online match service. Every call arrives on the engine
// thread, from MatchService::pumpEvents, so a listener may touch scenes directly.
class MatchServiceListener {
  public:
    virtual ~MatchServiceListener() = default;

    virtual void playerNeeded() = 0;  // no token: ask for a display name
    virtual void playerRegistered(const std::string& name) = 0;
    virtual void registrationFailed(const std::string& reasonKey) = 0;  // a string-table key
    virtual void newGameChoicesRequested() = 0;  // joinMatch on the network service
    virtual void matchUpdated(const std::string& matchId) = 0;  // new or changed
    virtual void matchRemoved(const std::string& matchId) = 0;
    virtual void matchesLoaded() = 0;
    virtual void matchOpened(const std::string& matchId, const std::string& record) = 0;
    virtual void opponentQuit(const std::string& matchId) = 0;
    virtual void invitationLinkReady(const std::string& link) = 0;
    virtual void requestFailed(const std::string& reasonKey) = 0;  // shown briefly, never blocks
    virtual void connectionChanged(bool connected) = 0;
};
