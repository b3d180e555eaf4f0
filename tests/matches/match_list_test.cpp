// The match list on the real main menu: its tiles, their order, and the match service's calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/MiniPreview.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "tests/matches/MatchesFixture.h"

namespace {

// The window is 640 x 1136: the new-game tile sits at (15, 723), every later tile 159 lower.
constexpr float kTileX = 15.0f;
constexpr float kFirstTileY = 723.0f;

// The helpers turn the list's tiles into plain ids and positions, so a test can check the order
// and the placement separately. Each helper reads the list anew, because a sort or a removal
// changes which tile stands at which index.
class MatchListTest : public MatchesFixture {
  protected:
    // Matches that started one after another: "m1" first.
    void addRunningMatches(int count) {
        // Registers the matches with a rising start value, so a higher number is a newer match
        // that belongs nearer the top. No tile appears until the test delivers the id, which lets
        // a test bring the matches in one by one.
        for (int i = 1; i <= count; ++i) {
            addMatch(matchName(i), {"", 0, true, i});
        }
    }

    std::vector<std::string> order() const {
        std::vector<std::string> ids;
        for (const auto& tile : list().getTiles()) {
            // The new-game tile has a null match id and is written as "new". A match whose own id
            // is "new" would read the same, so tests that compare the order must not use that id.
            ids.push_back(tile->getMatchID() ? tile->getMatchID() : "new");
        }
        return ids;
    }

    // Returns nullptr when no tile carries the id, which is how a test proves that a tile is gone.
    // The pointer is borrowed from the list and must not be kept once its tile is removed.
    MiniPreview* tileOf(const std::string& matchId) const {
        for (const auto& tile : list().getTiles()) {
            if (tile->isEqualMatchID(matchId.c_str())) {
                return tile.get();
            }
        }
        return nullptr;
    }

    MiniPreview& tileNamed(const std::string& matchId) const {
        MiniPreview* tile = tileOf(matchId);
        if (tile == nullptr) {
            // The fatal ASSERT macros need a function that returns void. This one has to return a
            // reference, so it records the failure and ends the whole program instead of
            // dereferencing null.
            ADD_FAILURE() << "no tile for " << matchId;
            std::abort();
        }
        return *tile;
    }

    void expectEveryTileInItsPlace() const {
        const auto& tiles = list().getTiles();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            // The index alone decides the place: tile 3 belongs at 723 - 477 = 246. The expected
            // coordinates are whole numbers, which a float holds exactly at this size.
            EXPECT_EQ(tiles[i]->getPosition(),
                      engine::Vec2(kTileX, kFirstTileY - 159.0f * static_cast<float>(i)))
                << "tile " << i;
        }
    }
};

TEST_F(MatchListTest, ShippedBuildHoldsOnlyTheNewGameTileAndSpringsBackFromEveryDrag) {
    // The service is taken away before the page opens, so the list is built without one. The
    // fixture's pointer is cleared too and does not go on naming the replaced service.
    GameCenter::installService(nullptr);
    service_ = nullptr;
    openMatchPage(Theme::modern);
    ASSERT_EQ(list().getTiles().size(), 1u);
    MiniPreview& newGame = *list().getTiles().front();
    EXPECT_EQ(newGame.getMatchID(), nullptr);
    EXPECT_EQ(newGame.getPosition(), engine::Vec2(kTileX, kFirstTileY));
    EXPECT_EQ(newGame.getTitleLabel()->getString(), text("NEW_GAME"));
    EXPECT_EQ(list().getMaxScroll(), 0.0f);
    EXPECT_EQ(list().getActiveGamesCount(), 0);

    // With a maximum scroll of 0, a drag either way leaves the allowed range. The check straight
    // after the drag shows that the list did move, so the later 0 is a real return.
    for (float distance : {120.0f, -120.0f}) {
        drag({320, 500}, {320, 500 + distance}, 30);
        EXPECT_NE(list().getPositionY(), 0.0f) << distance;
        advance(0.3);
        EXPECT_EQ(list().getPositionY(), 0.0f) << distance;
    }
}

TEST_F(MatchListTest, TilesArePlacedNewestFirstAndPlacedAgainAfterEverySort) {
    openMatchPage(Theme::modern);
    // The start values 1, 3 and 2 differ from the order of delivery, so the expected b, c, a can
    // only come from sorting. The ended match "c" stays between the running ones: its outcome does
    // not affect its place.
    addMatch("a", {"", 0, true, 1});
    addMatch("b", {"", 0, true, 3});
    addMatch("c", {"", 2, true, 2});
    deliverMatches({"a", "b", "c"});
    EXPECT_EQ(order(), (std::vector<std::string>{"new", "b", "c", "a"}));
    expectEveryTileInItsPlace();

    // A match that arrives under the finger waits at the end until the list may move.
    addMatch("d", {"", 0, true, 4});
    touchDown({320, 200});
    step();
    deliverMatches({"d"});
    EXPECT_TRUE(list().isSortPending());
    EXPECT_EQ(order(), (std::vector<std::string>{"new", "b", "c", "a", "d"}));
    expectEveryTileInItsPlace();
    touchUp({320, 200});
    step();

    // Coming back to the page sorts what waited.
    list().fadeOut(0);
    advance(0.6);
    list().fadeIn(0);
    advance(1.1);
    EXPECT_FALSE(list().isSortPending());
    // "d" has the highest start value, 4, so it goes from the end to the place right below the
    // new-game tile.
    EXPECT_EQ(order(), (std::vector<std::string>{"new", "d", "b", "c", "a"}));
    expectEveryTileInItsPlace();
}

TEST_F(MatchListTest, ManyArrivalsAreOrderedOnceAndAskTheServiceAFewQuestionsEach) {
    openMatchPage(Theme::modern);
    constexpr int count = 300;
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(matchName(i));
        // 37 and 300 share no factor, so the start values are 0 to 299, each used once, in
        // scrambled order: 0, 37, 74 and so on, with match 9 getting 333 - 300 = 33. Without ties
        // there is just one correct order.
        addMatch(ids.back(), {"", 0, true, (i * 37) % count});
    }
    service_->comparisons = 0;
    deliverMatches(ids);
    std::vector<std::string> expected = ids;
    // Reads the start values directly instead of asking the service, so working out the expected
    // order does not raise the comparison count.
    std::sort(expected.begin(), expected.end(), [this](const std::string& a, const std::string& b) {
        return service_->matches[a].started > service_->matches[b].started;
    });
    expected.insert(expected.begin(), "new");
    EXPECT_EQ(order(), expected);
    expectEveryTileInItsPlace();
    // Halving places each arrival with about log2(300) questions; a sort of the whole list
    // after every arrival would have asked millions.
    EXPECT_LT(service_->comparisons, 12 * count);

    // A refreshed match that is now the newest moves up; nothing else moves.
    service_->matches["m5"].started = count;
    service_->comparisons = 0;
    deliverMatches({"m5"});
    // The old entry goes first: after an insert at the front, the search would find the new entry
    // and erase that one. "m5" started at 185 and now has 300, above the former highest value of
    // 299, so it belongs right behind "new".
    expected.erase(std::find(expected.begin(), expected.end(), "m5"));
    expected.insert(expected.begin() + 1, "m5");
    EXPECT_EQ(order(), expected);
    expectEveryTileInItsPlace();
    // Halving about 300 tiles takes some 9 questions, so 40 leaves room for a few extra ones but
    // not for one question per tile.
    EXPECT_LT(service_->comparisons, 40);
}

TEST_F(MatchListTest, SortWaitsForTheFingerThroughDrawnFramesAndRunsWhenTheListMayMove) {
    openMatchPage(Theme::modern);
    addMatch("a", {"", 0, true, 1});
    addMatch("b", {"", 0, true, 2});
    addMatch("c", {"", 0, true, 3});
    deliverMatches({"a", "b"});
    // The finger lands (beside the tiles) before the list was drawn again: what arrived
    // before it is ordered first.
    touchDown({320, 200});
    step();
    EXPECT_EQ(order(), (std::vector<std::string>{"new", "b", "a"}));
    EXPECT_FALSE(list().isSortPending());

    // What arrives under the finger waits at the end, however many frames are drawn.
    deliverMatches({"c"});
    step(30);
    EXPECT_TRUE(list().isSortPending());
    EXPECT_EQ(order(), (std::vector<std::string>{"new", "b", "a", "c"}));
    expectEveryTileInItsPlace();
    touchUp({320, 200});
    // Lifting the finger does not sort by itself: 30 more frames leave "c" at the end, until
    // checkSort is called.
    step(30);
    EXPECT_EQ(order(), (std::vector<std::string>{"new", "b", "a", "c"}));

    list().checkSort();
    EXPECT_FALSE(list().isSortPending());
    EXPECT_EQ(order(), (std::vector<std::string>{"new", "c", "b", "a"}));
    expectEveryTileInItsPlace();
}

TEST_F(MatchListTest, MaxScrollGrowsWithTheTilesAndShrinksWhenOneIsRemoved) {
    openMatchPage(Theme::modern);
    addRunningMatches(7);
    // (tiles × 159 − 129) − (568 + 174 − 74), never below 0.
    const std::vector<float> expected{0, 0, 0, 0, 0, 157, 316, 475};
    // The index into the expected values is the number of matches, so entry 0 goes unused. The
    // new-game tile counts as well: 5 matches make 6 tiles, and 6 × 159 - 129 - 668 = 157, while 4
    // matches give -2, which becomes 0.
    for (int i = 1; i <= 7; ++i) {
        deliverMatches({matchName(i)});
        EXPECT_EQ(list().getMaxScroll(), expected[static_cast<std::size_t>(i)]) << i << " matches";
    }
    // Calls the removal directly, without the panel or the question window. Six matches are left,
    // so the maximum falls back to 316, the value it had before the seventh arrived.
    list().removeGame(&tileNamed("m4"));
    EXPECT_EQ(list().getMaxScroll(), 316.0f);
    EXPECT_EQ(tileOf("m4"), nullptr);
    EXPECT_EQ(order(), (std::vector<std::string>{"new", "m7", "m6", "m5", "m3", "m2", "m1"}));
    expectEveryTileInItsPlace();
    EXPECT_EQ(service_->calls, std::vector<std::string>{"youDelete m4"});
}

TEST_F(MatchListTest, RefreshingAMatchUpdatesItsOwnTile) {
    openMatchPage(Theme::modern);
    addMatch("a", {"", 0, true, 1});
    deliverMatches({"a"});
    service_->matches["a"].record = "T";
    // Delivering a known id again must reuse its tile, so the count stays at two. A Reversi board
    // opens with four discs and a move adds one, so five circles show that the tile took the new
    // record.
    deliverMatches({"a"});
    ASSERT_EQ(list().getTiles().size(), 2u);
    EXPECT_EQ(tileNamed("a").getCircles().size(), 5u);
    // Null identifiers are not matches.
    list().dataRefreshed(nullptr);
    EXPECT_EQ(list().getTiles().size(), 2u);
}

TEST_F(MatchListTest, ServiceNamesTheOpponentOfItsMatchOnly) {
    openMatchPage(Theme::modern);
    addMatch("a", {"", 0, false, 1});
    addMatch("b", {"", 0, false, 2});
    deliverMatches({"a", "b"});
    list().setEnemyNameForMatch("b", "Bob");
    // No tile has this id, so the call must change nothing: "a" and the new-game tile keep the
    // placeholder name.
    list().setEnemyNameForMatch("zz", "Nobody");
    EXPECT_EQ(tileNamed("b").getEnemyName(), "Bob");
    EXPECT_EQ(tileNamed("a").getEnemyName(), text("ANON_NAME"));
    EXPECT_EQ(list().getTiles().front()->getEnemyName(), text("ANON_NAME"));
}

TEST_F(MatchListTest, ActiveGamesAreTheRunningWaitingAndInvitedOnes) {
    openMatchPage(Theme::modern);
    const std::vector<int> outcomes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Each match has a different outcome, so a status can add at most one to the count. The
    // new-game tile adds none.
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const std::string id = matchName(i);
        addMatch(id, {"", outcomes[i], true, static_cast<int>(i)});
        deliverMatches({id});
    }
    EXPECT_EQ(list().getActiveGamesCount(), 3);
}

TEST_F(MatchListTest, NewMatchFromTheServiceIsOpenedHalfASecondLater) {
    openMatchPage(Theme::modern);
    addMatch("old", {"", 0, true, 1});
    addMatch("new", {"", 0, true, 2});
    deliverMatches({"old", "new"});
    // The call carries no id. The newest match, here the one named "new", is the one that must
    // open.
    list().newGameCreated();
    // The two checks at 0.45 s and 0.55 s enclose the half second. The last wait lets the zoom
    // finish, after which the service is asked to open the match.
    advance(0.45);
    EXPECT_FALSE(list().isZoomed());
    advance(0.1);
    EXPECT_TRUE(list().isZoomed());
    advance(0.6);
    EXPECT_EQ(service_->calls, std::vector<std::string>{"openMatch new"});
}

TEST_F(MatchListTest, ComingBackFromAMatchRefreshesItOnce) {
    openMatchPage(Theme::modern);
    addMatch("a", {"", 0, true, 1});
    deliverMatches({"a"});
    list().scaleInToMatch(&tileNamed("a"));
    advance(0.6);
    // No game scene runs here, so the test sets the location itself before it asks the list to
    // zoom out.
    MainMenu::setReversiLocation(reversi_online);
    list().scaleOutToMatch();
    advance(1.0);
    EXPECT_FALSE(list().isZoomed());
    EXPECT_TRUE(list().isTouchEnabled());
    EXPECT_FALSE(list().isTouching());
    list().loadMatchesAgain();
    // Comparing the whole call list also catches a second refresh or a loadMatches call, which a
    // search for the expected entry would miss.
    EXPECT_EQ(service_->calls, (std::vector<std::string>{"openMatch a", "refreshMatchData a"}));
}

// One theme with the frames, button width and font that the list must show once the menu has built
// that theme.
struct SkinCase {
    MatchesFixture::Theme theme;
    const char* highlight;
    const char* deleteButton;
    float deleteButtonScaleX;
    const char* deleteFont;
    // GoogleTest finds this function through the argument's type and prints the theme's name in
    // its messages instead of the raw bytes of the struct.
    friend void PrintTo(const SkinCase& c, std::ostream* out) {
        *out << (c.theme == MatchesFixture::Theme::classic ? "classic" : "modern");
    }
};

// MatchListTest already brings the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class MatchListSkinTest : public MatchListTest, public ::testing::WithParamInterface<SkinCase> {};

// The list is built in the other theme first; the menu's theme build restyles it.
TEST_P(MatchListSkinTest, MenusThemeBuildRestylesTilesHighlightAndDeletePanel) {
    const SkinCase& c = GetParam();
    const bool classic = c.theme == Theme::classic;
    // Opening in the opposite theme means that the expected looks can only come from the restyling
    // below. Opened in the same theme, the test would pass even if the restyling did nothing.
    openMatchPage(classic ? Theme::modern : Theme::classic);
    addMatch("a", {"T", 0, true, 1});
    deliverMatches({"a"});
    if (classic) {
        menu().setClassicSkin();
    } else {
        menu().setIOS7Skin();
    }
    for (const auto& tile : list().getTiles()) {
        EXPECT_EQ(tile->isClassicSkin(), classic);
    }
    // Only the modern thumbnail has lines, so a change to classic must remove them and a change to
    // modern must create them on a tile that already exists.
    EXPECT_EQ(tileNamed("a").getLines().empty(), classic);
    ASSERT_NE(list().getHighlight(), nullptr);
    EXPECT_TRUE(list().getHighlight()->isFrameDisplayed(c.highlight));
    EXPECT_FALSE(list().getHighlight()->isVisible());
    ASSERT_NE(list().getDeletePanel(), nullptr);
    // The window is 640 wide, so a closed panel waits just beyond its right edge.
    EXPECT_EQ(list().getDeletePanel()->getPosition(), engine::Vec2(640, 0));
    ASSERT_NE(list().getDeleteButton(), nullptr);
    EXPECT_TRUE(list().getDeleteButton()->isFrameDisplayed(c.deleteButton));
    EXPECT_EQ(list().getDeleteButton()->getScaleX(), c.deleteButtonScaleX);
    EXPECT_EQ(list().getDeleteButton()->getPriority(), 4);
    ASSERT_NE(list().getDeleteLabel(), nullptr);
    EXPECT_EQ(list().getDeleteLabel()->getFontName(), c.deleteFont);
    EXPECT_EQ(list().getDeleteLabel()->getPosition(), list().getDeleteButton()->getPosition());
}

// A TEST_P runs only for the values listed in such an instantiation. The last argument builds the
// ending of each test's name, which must differ from case to case.
INSTANTIATE_TEST_SUITE_P(
    Themes, MatchListSkinTest,
    ::testing::Values(SkinCase{MatchesFixture::Theme::modern, "modern_tap_1.png",
                               "modern_facebook_button.png", 1.0f, "HelveticaNeue.ttf"},
                      SkinCase{MatchesFixture::Theme::classic, "classic_box_tap.png",
                               "classic_menu_red_button.png", 0.5f, "HelveticaNeueBold.ttf"}),
    MatchesFixture::ThemeCaseName());

}  // namespace
