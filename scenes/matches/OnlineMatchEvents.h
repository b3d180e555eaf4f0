#pragma once

#include <memory>
#include <string>

#include "scenes/matches/MatchServiceListener.h"

// Turns what the online match service reports into the calls of the match list, the menu and
// the game scene: a changed match refreshes its tile and, when it is the match on the board,
// the board; an opened match goes to the game scene; the player's name, the new match's
// choices and the invitation link open their windows; failures and the connection show as
// short notices on the match page. One instance listens while it is installed.
class OnlineMatchEvents : public MatchServiceListener {
  public:
    // Starts listening to the installed service (GameCenter), once; the service installed
    // later keeps the same listener only when it is installed again.
    static void install();
    // Stops listening and forgets the instance.
    static void uninstall();
    static OnlineMatchEvents* instance();

    // An invitation code the program was opened with (a link's "?invite=CODE"), accepted as
    // soon as the player has a name.
    static void setPendingInvitation(const std::string& code);
    static const std::string& pendingInvitation();
    // Accepts the pending invitation when the service has a player; true when it did.
    static bool acceptPendingInvitation();
    // The code of an invitation in a link or as it stands ("K7QM2XW9PA", "…/?invite=K7QM2XW9PA"),
    // in capitals; empty when there is none.
    static std::string invitationCodeOf(const std::string& codeOrLink);

    // The match the game scene shows, or empty.
    const std::string& openMatchId() const { return openMatchId_; }

    void playerNeeded() override;
    void playerRegistered(const std::string& name) override;
    void registrationFailed(const std::string& reasonKey) override;
    void newGameChoicesRequested() override;
    void matchUpdated(const std::string& matchId) override;
    void matchRemoved(const std::string& matchId) override;
    void matchesLoaded() override;
    void matchOpened(const std::string& matchId, const std::string& record) override;
    void opponentQuit(const std::string& matchId) override;
    void invitationLinkReady(const std::string& link) override;
    void requestFailed(const std::string& reasonKey) override;
    void connectionChanged(bool connected) override;

  private:
    // The game scene runs an online match: the one named by openMatchId_.
    bool boardShowsMatch(const std::string& matchId) const;

    std::string openMatchId_;
    // The connection was lost: its return is worth a word.
    bool disconnected_ = false;
};
