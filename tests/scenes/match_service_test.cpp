// The match service answers of this build, which the game and the match list rely on.
#include <gtest/gtest.h>

#include <memory>

#include "scenes/matches/GameCenter.h"
#include "scenes/matches/OfflineMatchService.h"

namespace {

// These answers come from whichever service is in place when the test starts, so they depend on
// other tests putting back what they replace. Null stands in for a match throughout.
TEST(GameCenterTest, OfflineServiceReportsThatNoMatchExists) {
    EXPECT_EQ(GameCenter::getMatchData(nullptr), std::nullopt);
    EXPECT_TRUE(GameCenter::isYourTurn(nullptr));
    EXPECT_FALSE(GameCenter::isGameEnded());
    EXPECT_EQ(GameCenter::getYourOutcomeStatus(nullptr), GameCenter::outcome_no_match);
    EXPECT_TRUE(GameCenter::outcomeHasEnded(GameCenter::getYourOutcomeStatus(nullptr)));
    EXPECT_EQ(GameCenter::openMatch("any"), 0);
    EXPECT_EQ(GameCenter::getMyName(), "My Name");
    EXPECT_EQ(GameCenter::getMatchesCount(), 0);
}

TEST(GameCenterTest, OnlyRunningWaitingAndInvitedMatchesAreOpen) {
    for (int outcome = 0; outcome <= 10; ++outcome) {
        // Of the values 0 to 10, three must count as open and eight as ended: outcome 6 makes open
        // true, so outcomeHasEnded has to be false.
        const bool open = outcome == 0 || outcome == 6 || outcome == 7;
        EXPECT_EQ(GameCenter::outcomeHasEnded(outcome), !open) << outcome;
    }
}

// Overrides the one answer that is false offline, so a true can come only from this service.
class EndedMatch : public OfflineMatchService {
  public:
    bool isGameEnded() override { return true; }
};

TEST(GameCenterTest, InstalledServiceAnswersUntilTheOfflineOneIsPutBack) {
    // The replaced service is kept, because the last line hands it back for the tests that follow.
    auto previous = GameCenter::installService(std::make_unique<EndedMatch>());
    EXPECT_TRUE(GameCenter::isGameEnded());
    GameCenter::installService(nullptr);
    EXPECT_FALSE(GameCenter::isGameEnded());
    GameCenter::installService(std::move(previous));
}

}  // namespace
