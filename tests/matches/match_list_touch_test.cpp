// Touching the match list on the real main menu: taps, scrolls with their glide and bounce,
// swipes that pull out the delete panel, and the ways into a match and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "scenes/matches/MiniPreview.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "tests/matches/MatchesFixture.h"

namespace {

class MatchListTouchTest : public MatchesFixture {
  protected:
    // Matches that started one after another: "m1" first, so the list shows "m<count>" first.
    void showRunningMatches(int count) {
        for (int i = 1; i <= count; ++i) {
            const std::string id = matchName(i);
            addMatch(id, {"", 0, true, i});
            deliverMatches({id});
        }
    }

    MiniPreview& tile(std::size_t index) const { return *list().getTiles().at(index); }

    // Pulls the tile's delete panel out with a swipe to the left.
    void swipeLeft(const MiniPreview& swiped, float distance) {
        const engine::Vec2 from = tileCentre(swiped);
        drag(from, from - engine::Vec2(distance, 0), 5);
        step();
    }

    void tapDeleteButton() {
        ASSERT_NE(list().getDeleteButton(), nullptr);
        tap(list().getDeleteButton()->convertToWorldSpaceAR({0, 0}));
        advance(0.5);
    }

    bool tapSoundPlayed() {
        const auto played = engine::AudioEngine::getInstance()->takePlayedEffects();
        return std::any_of(played.begin(), played.end(), [](const engine::PlayedEffect& e) {
            return e.file == "ios7_tap.mp3" || e.file == "classic_tap.mp3";
        });
    }
};

TEST_F(MatchListTouchTest, TapOnTheNewGameTileAsksTheServiceForANewMatch) {
    openMatchPage(Theme::modern);
    showRunningMatches(2);
    engine::AudioEngine::getInstance()->takePlayedEffects();
    tap(tileCentre(tile(0)));
    step();
    EXPECT_EQ(service_->calls, std::vector<std::string>{"joinMatch"});
    EXPECT_TRUE(tapSoundPlayed());
    EXPECT_FALSE(list().isZoomed());
}

TEST_F(MatchListTouchTest, TapOnAModernMatchTileZoomsTheMenuUntilTheThumbnailFillsTheBoard) {
    openMatchPage(Theme::modern);
    showRunningMatches(3);
    MiniPreview& tapped = tile(2);
    tap(tileCentre(tapped));
    EXPECT_TRUE(list().isZoomed());
    EXPECT_FALSE(list().isTouchEnabled());
    advance(0.6);
    EXPECT_FLOAT_EQ(menu().getScale(), 4.22f);
    // The thumbnail lies where the game board will be: centred, 50 below the middle.
    const engine::Vec2 corner = tapped.convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, (640 - 607.68) / 2, 0.05);
    EXPECT_NEAR(corner.y, (1136 - 607.68) / 2 - 50, 0.05);
    EXPECT_EQ(tapped.getLocalZOrder(), 2);
    EXPECT_EQ(service_->calls, std::vector<std::string>{"openMatch m2"});

    // The game gives the menu back: the list zooms out and takes touches again.
    MainMenu::setReversiLocation(reversi_online);
    list().scaleOutToMatch();
    advance(0.3);
    EXPECT_FLOAT_EQ(menu().getScale(), 1.0f);
    EXPECT_EQ(menu().getPosition(), engine::Vec2(0, 0));
    EXPECT_TRUE(list().isTouchEnabled());
    advance(0.5);
    EXPECT_FALSE(list().isTouching());
    EXPECT_EQ(service_->calls, (std::vector<std::string>{"openMatch m2", "refreshMatchData m2"}));
}

TEST_F(MatchListTouchTest, TapOnAClassicMatchTileFadesTheListAndOpensTheMatch) {
    openMatchPage(Theme::classic);
    showRunningMatches(2);
    tap(tileCentre(tile(1)));
    advance(0.6);
    EXPECT_FALSE(list().isVisible());
    EXPECT_FLOAT_EQ(menu().getScale(), 1.0f);
    EXPECT_TRUE(service_->calls.empty());
    advance(0.2);
    EXPECT_EQ(service_->calls, std::vector<std::string>{"openMatch m2"});

    MainMenu::setReversiLocation(reversi_online);
    list().scaleOutToMatch();
    advance(1.1);
    EXPECT_TRUE(list().isVisible());
    EXPECT_TRUE(list().isTouchEnabled());
    EXPECT_FALSE(list().isZoomed());
}

TEST_F(MatchListTouchTest, TilesOffTheScreenAreCulledTakeNoTouchAndComeBackWhenScrolledIn) {
    openMatchPage(Theme::modern);
    showRunningMatches(20);
    step();
    const engine::Image atTheTop = session().captureFrame();
    // Tile i stands at 723 - 159 i; with its frame and gap it meets the screen for i <= 5.
    for (std::size_t i = 0; i <= 20; ++i) {
        EXPECT_EQ(tile(i).isCulled(), i > 5) << "tile " << i;
    }

    // Eight tiles further down, tiles 6 to 13 are on the screen.
    list().setPositionY(159.0f * 8);
    step();
    for (std::size_t i = 0; i <= 20; ++i) {
        EXPECT_EQ(tile(i).isCulled(), i < 6 || i > 13) << "tile " << i;
    }
    // A finger anywhere on the screen lights only a tile that is drawn there (the header and
    // the bottom panel take the touches over them).
    int lit = 0;
    for (float y = 1130.0f; y > 0.0f; y -= 37.0f) {
        touchDown({87, y});
        step();
        MiniPreview* touched = list().getSelectedTile();
        if (list().getHighlight()->isVisible() && touched != nullptr) {
            ++lit;
            EXPECT_FALSE(touched->isCulled()) << "at y " << y;
            const float bottom = touched->convertToWorldSpace({0, 0}).y;
            EXPECT_GE(y, bottom - 15.0f) << "at y " << y;
            EXPECT_LE(y, bottom + 159.0f) << "at y " << y;
        }
        session().touchCancel();
        step();
    }
    EXPECT_GT(lit, 10);
    EXPECT_TRUE(service_->calls.empty());

    // Back at the top the first tiles come back as they were drawn, and take taps again. (The
    // finger pressed the live Menu control of the bottom panel too: its caption's pressed look
    // passes first.)
    advance(0.6);
    list().setPositionY(0.0f);
    step();
    EXPECT_FALSE(tile(1).isCulled());
    EXPECT_TRUE(tile(8).isCulled());
    EXPECT_EQ(session().captureFrame().pixels, atTheTop.pixels);
    tap(tileCentre(tile(1)));
    advance(0.6);
    EXPECT_EQ(service_->calls, std::vector<std::string>{"openMatch m20"});
    // Zoomed into the tile, the menu shows it alone.
    EXPECT_FALSE(tile(1).isCulled());
    EXPECT_TRUE(tile(3).isCulled());
}

TEST_F(MatchListTouchTest, TapThatTurnsIntoADragOpensNothing) {
    openMatchPage(Theme::modern);
    showRunningMatches(2);
    const engine::Vec2 start = tileCentre(tile(1));
    drag(start, start + engine::Vec2(0, 40), 4);
    advance(0.6);
    EXPECT_TRUE(service_->calls.empty());
    EXPECT_FALSE(list().isZoomed());
    EXPECT_FLOAT_EQ(menu().getScale(), 1.0f);
    EXPECT_FALSE(list().getHighlight()->isVisible());
}

TEST_F(MatchListTouchTest, UpwardFlickWithRoomGlidesAThousandPixelsInOneSecond) {
    openMatchPage(Theme::modern);
    showRunningMatches(14);
    ASSERT_GT(list().getMaxScroll(), 1340.0f);
    // 300 px in 150 ms: 2 px/ms. The list follows the finger by 300 first.
    drag({87, 300}, {87, 600}, 9);
    const float released = 300.0f;
    step(53);  // 0.9 s after the release
    EXPECT_GT(list().getPositionY(), released + 900.0f);
    EXPECT_LT(list().getPositionY(), released + 999.0f);
    step(7);
    EXPECT_NEAR(list().getPositionY(), released + 1000.0f, 0.05);
    step(30);
    EXPECT_NEAR(list().getPositionY(), released + 1000.0f, 0.05);
}

TEST_F(MatchListTouchTest, UpwardFlickNearTheEndStopsFortyPastItAndReturns) {
    openMatchPage(Theme::modern);
    showRunningMatches(6);
    ASSERT_EQ(list().getMaxScroll(), 316.0f);
    drag({87, 300}, {87, 600}, 9);
    float highest = list().getPositionY();
    for (int frame = 0; frame < 30; ++frame) {
        step();
        highest = std::max(highest, list().getPositionY());
    }
    EXPECT_GT(highest, 350.0f);
    EXPECT_LE(highest, 356.01f);
    EXPECT_FLOAT_EQ(list().getPositionY(), 316.0f);
}

TEST_F(MatchListTouchTest, SlowDragStopsWhereTheFingerLeftIt) {
    openMatchPage(Theme::modern);
    showRunningMatches(14);
    drag({87, 300}, {87, 400}, 60);
    advance(1.0);
    EXPECT_FLOAT_EQ(list().getPositionY(), 100.0f);
}

TEST_F(MatchListTouchTest, DragPastTheTopFollowsAtHalfSpeedAndReturns) {
    openMatchPage(Theme::modern);
    showRunningMatches(14);
    touchDown({87, 500});
    for (int i = 1; i <= 60; ++i) {
        step();
        touchMove({87, 500.0f - static_cast<float>(i) * 2.0f});
    }
    EXPECT_FLOAT_EQ(list().getPositionY(), -60.0f);
    touchUp({87, 380});
    advance(0.2);
    EXPECT_FLOAT_EQ(list().getPositionY(), 0.0f);
}

struct SwipeCase {
    MatchesFixture::Theme theme;
    int outcome;
    float swipe;
    float panelX;  // where the panel stops
    float tileX;   // where the swiped tile stops
    const char* labelKey;
    friend void PrintTo(const SwipeCase& c, std::ostream* out) {
        *out << (c.theme == MatchesFixture::Theme::classic ? "classic" : "modern") << " outcome "
             << c.outcome << " swipe " << c.swipe;
    }
};

class MatchListSwipeTest : public MatchListTouchTest,
                           public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(MatchListSwipeTest, SwipeOnAMatchTilePullsOutItsDeletePanelAndTheNextTouchClosesIt) {
    const SwipeCase& c = GetParam();
    openMatchPage(c.theme);
    addMatch("a", {"", 0, true, 1});
    addMatch("b", {"", c.outcome, true, 2});
    deliverMatches({"a", "b"});
    MiniPreview& swiped = tile(1);
    swipeLeft(swiped, c.swipe);

    EXPECT_FLOAT_EQ(list().getDeletePanel()->getPositionX(), c.panelX);
    EXPECT_FLOAT_EQ(swiped.getPositionX(), c.tileX);
    EXPECT_EQ(list().getDeleteLabel()->getString(), text(c.labelKey));
    EXPECT_FALSE(list().getHighlight()->isVisible());
    EXPECT_TRUE(service_->calls.empty());

    // A tap on the other tile only closes the panel.
    tap(tileCentre(tile(2)));
    advance(0.5);
    EXPECT_FLOAT_EQ(list().getDeletePanel()->getPositionX(), 640.0f);
    EXPECT_FLOAT_EQ(swiped.getPositionX(), 15.0f);
    EXPECT_TRUE(service_->calls.empty());
    EXPECT_FALSE(list().isZoomed());
}

// The modern panel stops at 320 + 120 and the tile at 320 − 506; the classic panel at
// 320 + 180, with the tile in place.
INSTANTIATE_TEST_SUITE_P(
    Panels, MatchListSwipeTest,
    ::testing::Values(SwipeCase{MatchesFixture::Theme::modern, 0, 100, 540, -85, "QUIT_BUTTON"},
                      SwipeCase{MatchesFixture::Theme::modern, 2, 300, 440, -186, "DELETE_BUTTON"},
                      SwipeCase{MatchesFixture::Theme::classic, 0, 100, 540, 15, "QUIT_BUTTON"},
                      SwipeCase{MatchesFixture::Theme::classic, 3, 300, 500, 15, "DELETE_BUTTON"}),
    [](const ::testing::TestParamInfo<SwipeCase>& param) {
        return MatchesFixture::themeName(param.param) + "Outcome" +
               std::to_string(param.param.outcome);
    });

TEST_F(MatchListTouchTest, SwipeOnTheNewGameTileScrollsInstead) {
    openMatchPage(Theme::modern);
    showRunningMatches(2);
    const engine::Vec2 start = tileCentre(tile(0));
    touchDown(start);
    for (int i = 1; i <= 5; ++i) {
        step();
        touchMove(start +
                  engine::Vec2(-20.0f * static_cast<float>(i), -2.0f * static_cast<float>(i)));
    }
    EXPECT_LT(list().getPositionY(), 0.0f);
    touchUp(start + engine::Vec2(-100, -10));
    advance(0.5);
    EXPECT_FLOAT_EQ(list().getDeletePanel()->getPositionX(), 640.0f);
    EXPECT_FLOAT_EQ(tile(0).getPositionX(), 15.0f);
    EXPECT_FLOAT_EQ(list().getPositionY(), 0.0f);
    EXPECT_TRUE(service_->calls.empty());
}

TEST_F(MatchListTouchTest, TouchBesideTheTilesStillClosesAPulledOutPanel) {
    openMatchPage(Theme::modern);
    showRunningMatches(1);
    swipeLeft(tile(1), 150);
    ASSERT_LT(list().getDeletePanel()->getPositionX(), 640.0f);
    tap({320, 300});  // below the last tile
    advance(0.5);
    EXPECT_FLOAT_EQ(list().getDeletePanel()->getPositionX(), 640.0f);
    EXPECT_FLOAT_EQ(tile(1).getPositionX(), 15.0f);
    // The list answers touches as before: a drag scrolls and springs back.
    drag({87, 500}, {87, 560}, 20);
    EXPECT_GT(list().getPositionY(), 0.0f);
    advance(0.3);
    EXPECT_FLOAT_EQ(list().getPositionY(), 0.0f);
}

TEST_F(MatchListTouchTest, RemovingAnEndedMatchThroughItsDeleteButton) {
    openMatchPage(Theme::modern);
    addMatch("running", {"", 0, true, 1});
    addMatch("ended", {"T", 2, true, 2});
    deliverMatches({"running", "ended"});
    ASSERT_TRUE(tile(1).isEqualMatchID("ended"));
    swipeLeft(tile(1), 200);
    tapDeleteButton();
    ASSERT_TRUE(menuWindowOpen());
    EXPECT_EQ(menu().windowTitle()->getString(), text("REMOVE_GAME_TITLE"));
    // The panel has slid away under the window.
    EXPECT_FLOAT_EQ(list().getDeletePanel()->getPositionX(), 640.0f);

    tap(windowButtonCentre(1));
    advance(0.5);
    EXPECT_FALSE(menuWindowOpen());
    EXPECT_EQ(service_->calls, std::vector<std::string>{"youDelete ended"});
    ASSERT_EQ(list().getTiles().size(), 2u);
    EXPECT_TRUE(tile(1).isEqualMatchID("running"));
    EXPECT_EQ(tile(1).getPosition(), engine::Vec2(15, 723 - 159));
}

TEST_F(MatchListTouchTest, QuittingARunningMatchKeepsItsTile) {
    openMatchPage(Theme::classic);
    showRunningMatches(1);
    swipeLeft(tile(1), 200);
    tapDeleteButton();
    ASSERT_TRUE(menuWindowOpen());
    EXPECT_EQ(menu().windowTitle()->getString(), text("QUIT_GAME_TITLE"));
    tap(windowButtonCentre(1));
    advance(0.5);
    EXPECT_EQ(service_->calls, std::vector<std::string>{"youQuit m1"});
    EXPECT_EQ(list().getTiles().size(), 2u);
}

TEST_F(MatchListTouchTest, TapOnAnInvitationAsksWhetherToAcceptIt) {
    openMatchPage(Theme::modern);
    addMatch("invite", {"", 7, true, 1});
    deliverMatches({"invite"});
    list().setEnemyNameForMatch("invite", "Bob");
    tap(tileCentre(tile(1)));
    advance(0.5);
    EXPECT_FALSE(list().isZoomed());
    ASSERT_TRUE(menuWindowOpen());
    EXPECT_EQ(menu().windowTitle()->getString(), text("INVITATION_TITLE"));
    tap(windowButtonCentre(1));
    advance(0.5);
    EXPECT_FALSE(menuWindowOpen());
    EXPECT_EQ(service_->calls, std::vector<std::string>{"acceptInvitation invite"});
}

}  // namespace
