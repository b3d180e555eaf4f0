// Writes the README's pictures of the match list: several matches in every state, in both
// themes. Not a test: run it by hand with REVERSI_SCREENSHOT_DIR set to the folder to write
// into (docs/screenshots).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scenes/matches/RollMenu.h"
#include "tests/matches/MatchesFixture.h"
#include "tests/matches/PlayedRecord.h"

namespace {

class MatchListScreenshots : public MatchesFixture {
  protected:
    std::string target(const std::string& name) const {
        const char* folder = std::getenv("REVERSI_SCREENSHOT_DIR");
        return std::string(folder != nullptr ? folder : ".") + "/" + name;
    }

    void listWithMatches(Theme theme, const std::string& name) {
        openMatchPage(theme);
        addMatch("yours", {playedRecord(24, 3), 0, true, 6});
        addMatch("theirs", {playedRecord(17, 5), 0, false, 5});
        addMatch("won", {playedRecord(60, 7), 2, true, 4});
        addMatch("invited", {"", 7, true, 3});
        addMatch("waiting", {playedRecord(1, 1), 6, false, 2});
        addMatch("lost", {playedRecord(60, 2), 3, true, 1});
        deliverMatches({"lost", "waiting", "invited", "won", "theirs", "yours"});
        list().setEnemyNameForMatch("theirs", "Katarina Ivanova");
        list().setEnemyNameForMatch("won", "Leo");
        list().setEnemyNameForMatch("invited", "Marguerite");
        list().setEnemyNameForMatch("lost", "Sam");
        advance(0.5);
        saveScreenshot(target(name + ".png"));

        // The second match swiped to the left: its delete panel is out.
        const engine::Vec2 from = tileCentre(*list().getTiles()[2]);
        drag(from, from - engine::Vec2(300, 0), 10);
        advance(0.3);
        saveScreenshot(target(name + "-delete.png"));
    }
};

TEST_F(MatchListScreenshots, Modern) {
    listWithMatches(Theme::modern, "matches-modern");
}

TEST_F(MatchListScreenshots, Classic) {
    listWithMatches(Theme::classic, "matches-classic");
}

}  // namespace

int main(int argc, char** argv) {
    const char* full = std::getenv("REVERSI_SCREENSHOT_FULL");
    if (full == nullptr) {
        MatchesFixture::useFrameSize(360, 639);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
