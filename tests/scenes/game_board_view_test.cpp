// What the board, the panel and the windows show and sound like, through the real scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/runtime/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/ReversiGame.h"
#include "tests/scenes/GameRecords.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

using BoardViewTest = GameSceneFixture;

// One row per theme: the file that the placed disc and the flips must play, and how long the whole
// move takes.
struct FlipSoundCase {
    const char* name;
    GameSceneFixture::Theme theme;
    const char* discSound;
    // Seconds from the tap to the panel's update. The flips start 0.5 s after the tap, so 0.83
    // leaves about 0.33 s of flipping and 0.95 about 0.45 s.
    double flipsEnd;
};

class FlipSoundTest : public GameSceneFixture,
                      public ::testing::WithParamInterface<FlipSoundCase> {};

TEST_P(FlipSoundTest, TwoDirectionFlipRisesInPitchAndTakesItsThemesTime) {
    const FlipSoundCase& c = GetParam();
    openGame(reversi_two_players, records::twoDirectionFlip, c.theme);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 1.0));
    // Drops what opening the game recorded. Otherwise the count of three sounds and the search for
    // the log line below could pick up entries from before the tap.
    takeSounds();
    takeLog();
    const double tappedAt = now();
    tapCell(records::twoDirectionFlipCell);

    // Below zero means the log line has not been seen. If the two seconds run out it stays at -1,
    // and the timing check below fails, which is why the result of the wait is not tested itself.
    double panelUpdatedAt = -1.0;
    advanceUntil(
        [&] {
            // The log is drained at every check, so the time noted is that of the step in which
            // the line appeared. The tolerance of three frames allows for this stepping.
            for (const std::string& line : takeLog()) {
                if (line == "Not your turn, black." && panelUpdatedAt < 0) {
                    panelUpdatedAt = now();
                }
            }
            return panelUpdatedAt >= 0;
        },
        2.0);
    // The panel follows when the longest flip has played.
    EXPECT_NEAR(panelUpdatedAt - tappedAt, c.flipsEnd, 3 * kFrame);

    const auto sounds = takeSounds();
    ASSERT_EQ(sounds.size(), 3u);
    for (const auto& sound : sounds) {
        EXPECT_EQ(sound.file, c.discSound);
    }
    // The pitch goes up by a tenth from sound to sound: 1.0 for the placed disc, then 1.1 and 1.2
    // for the two directions, even though those two start together.
    EXPECT_FLOAT_EQ(sounds[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(sounds[1].pitch, 1.1f);
    EXPECT_FLOAT_EQ(sounds[2].pitch, 1.2f);
    // Both flips sound together, half a second after the placed disc.
    EXPECT_NEAR(sounds[1].atSeconds - sounds[0].atSeconds, 0.5, 2 * kFrame);
    EXPECT_DOUBLE_EQ(sounds[1].atSeconds, sounds[2].atSeconds);
}

INSTANTIATE_TEST_SUITE_P(Themes, FlipSoundTest,
                         ::testing::Values(FlipSoundCase{"Classic",
                                                         GameSceneFixture::Theme::classic,
                                                         "classic_discs2.mp3", 0.83},
                                           FlipSoundCase{"Modern", GameSceneFixture::Theme::modern,
                                                         "ios7_discs1.mp3", 0.95}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BoardViewTest, IndicatorSettlesForwardAndNamesTheLeaderWhenItArrives) {
    openGame(reversi_two_players, "T");  // black leads 4 to 1
    engine::Label* indicator = game().scoreIndicator();
    // A start angle and the forward turn expected from it to reach 360: 350 needs 10 and 100 needs
    // 260. From 0, which looks the same as 360, a whole turn is still made.
    struct Case {
        float from;
        float turn;
    };
    // Black leads and the local player (black) is on the panel's left: the target is 360.
    for (const Case& c : {Case{350.0f, 10.0f}, Case{100.0f, 260.0f}, Case{0.0f, 360.0f}}) {
        // Stops the turn begun by opening the game, so that it can't move the indicator away from
        // the angle set next.
        indicator->stopAllActions();
        indicator->setRotation(c.from);
        // A marker text. It must still be there just before the turn ends, which shows that the
        // sign changes on arrival and not at the start.
        indicator->setString("=");
        ReversiGame::refreshScore();
        // The indicator turns 360 degrees a second, so 260 degrees take about 0.72 s. This stops
        // two frames short of that, and the four frames further down carry it two frames past the
        // end.
        advance(static_cast<double>(c.turn) / 360.0 - 2 * kFrame);
        EXPECT_EQ(indicator->getString(), "=") << c.from;
        EXPECT_LT(indicator->getRotation(), c.from + c.turn) << c.from;
        advance(4 * kFrame);
        EXPECT_NEAR(indicator->getRotation(), c.from + c.turn, 0.01f) << c.from;
        EXPECT_EQ(indicator->getString(), ">") << c.from;
        EXPECT_EQ(indicator->getColor(), engine::Color3B(0, 0, 0));
    }
}

TEST_F(BoardViewTest, IndicatorFadesInFullyWhenTheFirstMoveComesAtOnce) {
    openGame(reversi_two_players, "");
    // The move refreshes the score during the fade-in. If the indicator's new turn cut that fade
    // short, its opacity would stay below 255.
    tapCell(firstLegalCell());  // while the panel is still fading in
    advance(2.0);
    EXPECT_EQ(game().scoreIndicator()->getOpacity(), 255);
}

TEST_F(BoardViewTest, EqualScoresShowEqualsInTheOldColour) {
    openGame(reversi_two_players, "TS");
    engine::Label* indicator = game().scoreIndicator();
    // A colour set by hand: after two moves the count is 3 to 3, and a tie must leave whatever
    // colour was there before.
    indicator->setColor(engine::Color3B{255, 0, 0});
    ReversiGame::refreshScore();
    // A little longer than the longest turn, which is 360 degrees in one second.
    advance(1.1);
    EXPECT_EQ(indicator->getString(), "=");
    EXPECT_EQ(indicator->getColor(), engine::Color3B(255, 0, 0));
    // An equals sign looks the same upside down, so it may rest at 0 or at 180. Whole turns are
    // dropped first, and an angle just under 360 counts as 0 because of float rounding.
    const float rest = std::fmod(indicator->getRotation(), 360.0f);
    EXPECT_TRUE(std::fabs(rest - 180.0f) < 0.01f || rest < 0.01f || rest > 359.99f) << rest;
}

TEST_F(BoardViewTest, EveryTouchOnTheSceneLeavesARippleThatFades) {
    openGame(reversi_two_players, "");
    tap({20.0f, 20.0f});  // far off the board
    EXPECT_NE(game().getChildByTag(ReversiGame::tapTag), nullptr);
    advance(0.6);
    EXPECT_EQ(game().getChildByTag(ReversiGame::tapTag), nullptr);
}

// Sum of the three colour channels, from 0 to 765, with alpha left out. A difference of 150 is
// thus 50 a channel on average.
int brightness(engine::Color4B colour) {
    return colour.r + colour.g + colour.b;
}

TEST_F(BoardViewTest, RippleCanBeSeenOnEitherThemesBackground) {
    struct Case {
        const char* name;
        Theme theme;
        bool darkens;  // a grey ring on the white modern background, light on the felt
    };
    for (const Case& c :
         {Case{"modern", Theme::modern, true}, Case{"classic", Theme::classic, false}}) {
        SCOPED_TRACE(c.name);
        openGame(reversi_two_players, "", c.theme);
        advance(0.6);  // the cover has gone
        const engine::Vec2 touch{kDesignWidth / 2, 100.0f};
        const engine::Vec2 onRing{touch.x + 29.0f, touch.y};
        // Read before the touch, so that the same pixel is compared with and without the ring. The
        // point lies 29 to the right of the finger, on the ring and not at its centre.
        const int before = brightness(pixelAt(onRing));
        touchDown(touch);
        step(2);
        const int during = brightness(pixelAt(onRing));
        touchUp(touch);
        step();
        if (c.darkens) {
            EXPECT_LT(during, before - 150);
        } else {
            EXPECT_GT(during, before + 150);
        }
        leaveToMenu();
    }
}

TEST_F(BoardViewTest, HeldClassicWindowButtonIsLitAboveTheWindow) {
    openGame(reversi_cpu, "", Theme::classic);
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    const engine::Vec2 button = game().windowButton(2)->convertToWorldSpaceAR({0.0f, 0.0f});
    // Inside the button near its left end, clear of the caption.
    const engine::Vec2 onButton{button.x - 100.0f, button.y};
    const int before = brightness(pixelAt(onButton));
    touchDown(button);
    step(2);
    // A highlight drawn beneath the window would leave this pixel as it was, so the rise in
    // brightness also proves the drawing order.
    EXPECT_GT(brightness(pixelAt(onButton)), before + 30);
    touchUp(button);
    advance(0.5);
    EXPECT_EQ(game().buttonHighlight()->getOpacity(), 0);
    EXPECT_LE(brightness(pixelAt(onButton)), before + 30);
}

TEST_F(BoardViewTest, ClassicNamesStandOnARimOfTheOtherBrightness) {
    struct Case {
        const char* record;
        bool playerBlack;
    };
    // "TS": two moves made, the player (black) to move; a leading pass: the player took white.
    for (const Case& c : {Case{"TS", true}, Case{"\x09", false}}) {
        SCOPED_TRACE(c.playerBlack ? "player black" : "player white");
        openGame(reversi_cpu, c.record, Theme::classic);
        for (const bool mine : {true, false}) {
            const NameHalo* halo = game().nameHalo(mine);
            const engine::Label* name = mine ? game().myNameLabel() : game().enemyNameLabel();
            ASSERT_NE(halo, nullptr);
            // The two flags agree exactly when the name is black. With the player black, the
            // player's rim is light and the opponent's dark; with the player white it is the other
            // way round.
            EXPECT_TRUE(halo->isVisible());
            // A black name gets a light rim, a white one a dark rim.
            EXPECT_EQ(halo->isLight(), mine == c.playerBlack);
            EXPECT_EQ(halo->copy(0)->getString(), name->getString());
        }
        leaveToMenu();
    }
    openGame(reversi_cpu, "TS", Theme::modern);
    EXPECT_FALSE(game().nameHalo(true)->isVisible());
    EXPECT_FALSE(game().nameHalo(false)->isVisible());
}

TEST_F(BoardViewTest, OpenWindowTakesEveryTouchAroundIt) {
    openGame(reversi_cpu, "");
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    advance(0.5);
    tap(cellPoint(0));
    tap({20.0f, 20.0f});
    // No ripple means the touch never got to the scene below. The four discs counted at the end
    // are those of the opening position.
    EXPECT_EQ(game().getChildByTag(ReversiGame::tapTag), nullptr);
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(game().board().discs().size(), 4);
}

TEST_F(BoardViewTest, WhiteIsRedInTheModernThemeAndWhiteInTheClassic) {
    openGame(reversi_two_players, "T", Theme::modern);
    EXPECT_EQ(game().cellDisc(27)->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(game().cellDisc(28)->getColor(), engine::Color3B(0, 0, 0));
    leaveToMenu();
    switchTheme(Theme::classic);
    openGame(reversi_two_players, "T", Theme::classic);
    // A resting classic disc shows frame 000 of the flip sequence that starts from its own colour.
    EXPECT_TRUE(game().cellDisc(27)->isFrameDisplayed("w2b_000.png"));
    EXPECT_TRUE(game().cellDisc(28)->isFrameDisplayed("b2w_000.png"));
}

TEST_F(BoardViewTest, ApplyingTheCurrentThemeAgainChangesNothing) {
    openGame(reversi_two_players, "", Theme::classic);
    engine::Sprite* disc = game().cellDisc(0);
    const engine::Animation* flip = game().flipAnimation(true);
    ReversiGame::setClassicSkin();
    EXPECT_EQ(game().cellDisc(0), disc);
    ReversiGame::setIOS7Skin();
    ReversiGame::setClassicSkin();
    // Checked for null and not against the old pointer, because a new sprite may be given the
    // address of the freed one.
    EXPECT_NE(game().cellDisc(0), nullptr);
    // The cells' sprites are made anew; the flip sequences are kept.
    EXPECT_EQ(game().flipAnimation(true), flip);
}

TEST_F(BoardViewTest, LessonShowsTheBoardHigherWithItsMenuInTheCornerUnderTheHints) {
    openGame(reversi_lesson, "");
    EXPECT_EQ(game().getPosition().y, 0.0f);
    EXPECT_EQ(game().boardTop(), game().boardTopBase());
    advance(1.0);
    EXPECT_FALSE(game().menuButton()->isDisabled());
    EXPECT_EQ(game().menuCaption()->getOpacity(), 255);
    EXPECT_EQ(game().undoCaption()->getOpacity(), 0);
    // Kept to compare with the ordinary game below, where the menu must sit more than 100 points
    // higher.
    const float lessonMenuY = game().menuCaption()->getPositionY();
    EXPECT_LT(lessonMenuY, 100.0f);
    EXPECT_EQ(game().menuButton()->getPosition(), game().menuCaption()->getPosition());
    leaveWithoutMenuButton();
    openGame(reversi_cpu, "");
    EXPECT_EQ(game().getPosition().y, -50.0f);
    EXPECT_EQ(game().boardTop(), game().boardTopBase() - 50);
    EXPECT_FALSE(game().menuButton()->isDisabled());
    EXPECT_GT(game().menuCaption()->getPositionY(), lessonMenuY + 100);
    EXPECT_EQ(game().menuButton()->getPosition(), game().menuCaption()->getPosition());
}

TEST_F(BoardViewTest, RepeatedVisitsLeaveExactlyOneBoardListener) {
    openGame(reversi_two_players, "");
    // The listener counts are compared with each other and not with fixed numbers, so other
    // listeners don't matter. A listener left behind by a visit would raise the count on the next
    // one.
    const std::size_t inGame = listenerCount();
    leaveToMenu();
    const std::size_t inMenu = listenerCount();
    EXPECT_LT(inMenu, inGame);
    for (int visit = 0; visit < 3; ++visit) {
        openGame(reversi_two_players, "");
        EXPECT_EQ(listenerCount(), inGame);
        ASSERT_NE(game().touchListener(), nullptr);
        EXPECT_TRUE(game().touchListener()->isRegistered());
        EXPECT_EQ(game().touchListener()->getFixedPriority(), 6);
        leaveToMenu();
        EXPECT_EQ(listenerCount(), inMenu);
    }
}

TEST_F(BoardViewTest, PanelShowsTheLocalPlayerOnTheLeftInTheirColour) {
    // The player took white; black (the computer) is to move.
    openGame(reversi_cpu, "\x09", Theme::classic);
    const auto log = takeLog();
    EXPECT_TRUE(logHas(log, "Not your turn, red."));
    // A pass takes a byte of the record but places no disc, so white still has its two opening
    // discs.
    EXPECT_EQ(game().myScore()->getString(), "2");
    // Crossed colours on the disc icons: the white count is drawn in black on a white disc.
    EXPECT_EQ(game().myScore()->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(game().myNameLabel()->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(BoardViewTest, PhotoIsShrunkToItsThemesAvatarWidth) {
    struct Case {
        Theme theme;
        int width;
        float scale;
    };
    // A 200 wide photo shrinks to 86 in classic (0.43) and to 94 in modern (0.47). One of 80
    // already fits and keeps scale 1: small photos are not enlarged.
    for (const Case& c : {Case{Theme::classic, 200, 86.0f / 200},
                          Case{Theme::modern, 200, 94.0f / 200}, Case{Theme::modern, 80, 1.0f}}) {
        openGame(reversi_cpu, "TS", c.theme);
        auto photo = engine::Texture2D::createWithImage(engine::Image(c.width, c.width));
        ASSERT_TRUE(photo);
        game().receiveMyPhoto(photo);
        ASSERT_NE(game().myPhoto(), nullptr);
        EXPECT_NEAR(game().myPhoto()->getScale(), c.scale, 0.001f) << c.width;
        leaveToMenu();
        // Leaving forgets the photo.
        EXPECT_EQ(game().myPhoto(), nullptr);
    }
}

TEST_F(BoardViewTest, LeavingTapsOnceWhicheverWayTheGameIsLeft) {
    openGame(reversi_cpu, "TS");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 1.0));
    takeSounds();
    tapMenuButton();
    advance(0.6);
    int taps = 0;
    for (const auto& sound : takeSounds()) {
        // Other sounds may play while leaving, so just the tap file is counted. Two taps would
        // mean that both the button and the leaving code play it.
        taps += sound.file == "ios7_tap.mp3" ? 1 : 0;
    }
    EXPECT_EQ(taps, 1);

    // The second way out: finish the game with the winning move and leave by the result window's
    // first button.
    openGame(reversi_cpu, records::wipeoutWin);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 1.0));
    tapCell(records::wipeoutWinCell);
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 3.0));
    takeSounds();
    tapWindowButton(1);
    advance(0.6);
    taps = 0;
    for (const auto& sound : takeSounds()) {
        taps += sound.file == "ios7_tap.mp3" ? 1 : 0;
    }
    EXPECT_EQ(taps, 1);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), ReversiGame::getSharedScene());
}

TEST_F(BoardViewTest, OneButtonMessageHidesTheSecondButton) {
    openGame(reversi_cpu, records::playerMustPass);
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    EXPECT_FALSE(game().windowButton(2)->isVisible());
    tapWindowButton(2);  // where the second button would be: nothing happens
    advance(1.0);
    EXPECT_TRUE(windowShown());
}

TEST_F(BoardViewTest, WindowLeftOpenAnswersNoTapWhenTheSceneReturns) {
    // The result window is open when the scene is replaced without its menu button.
    openGame(reversi_cpu, records::nobodyCanMove);
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    // Taken while the window is open and in world coordinates, so that the same spot can be tapped
    // later in another game.
    const engine::Vec2 newGameButton = game().windowButton(2)->convertToWorldSpaceAR({0.0f, 0.0f});
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    step(2);

    openGame(reversi_two_players, "");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 1.0));
    tapCell(firstLegalCell());
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 3.0));
    // One stored move is the baseline. If the old window's button still answered, the new game
    // would empty this record.
    ASSERT_EQ(storedRecord(reversi_two_players).size(), 1u);
    tap(newGameButton);
    // At least one, not exactly one, because the tap may itself land on a legal cell and place a
    // disc.
    advance(1.0);
    // The touch reached the board only: no new game wiped the move made.
    EXPECT_GE(storedRecord(reversi_two_players).size(), 1u);
    // The board and the record must agree: four opening discs and one more for each stored move.
    // This count holds as long as no pass is recorded.
    EXPECT_EQ(game().board().discs().size(),
              4 + static_cast<int>(storedRecord(reversi_two_players).size()));
}

}  // namespace
