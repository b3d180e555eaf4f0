// The match tile: its thumbnail, its texts for every state of a match, and its two themes.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Color3B.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "scenes/matches/MiniPreview.h"
#include "tests/matches/MatchesFixture.h"

namespace {

using engine::Color3B;

// These colours are written out here rather than read from the tile, so a change of palette has to
// be made here as well. Black serves both themes: the classic thumbnail's black discs are compared
// with it too.
const Color3B kModernBlack{0, 0, 0};
// In the modern theme the white side is drawn red, both its discs and its count.
const Color3B kModernRed{255, 0, 0};
// The classic theme shows the black side's count in green, while that side's discs stay black.
const Color3B kClassicGreen{142, 200, 154};
const Color3B kClassicWhite{255, 255, 255};

// One move: black takes cell 44 and turns 36, so black has 4 discs, white 1, white to move.
const char* const kBlackLeadsRecord = "T";

// Builds tiles on the fixture's scene and reads back what they show. The data comes from the
// scripted service, so a match has to be added there before a tile can show it.
class MiniPreviewTest : public MatchesFixture {
  protected:
    // A null id makes the New Game tile. The check is an EXPECT because ASSERT returns void and
    // does not compile in a function that returns a value. A failed creation therefore comes back
    // as null, and callers assert on the tile before they use it.
    engine::RefPtr<MiniPreview> makeTile(const char* matchId) {
        engine::RefPtr<MiniPreview> tile = MiniPreview::create(matchId);
        EXPECT_TRUE(tile);
        if (tile) {
            scene_->addChild(tile);
        }
        return tile;
    }

    // A match tile whose match the service yields, shown as the list shows it.
    engine::RefPtr<MiniPreview> makeMatchTile(const std::string& matchId,
                                              ScriptedMatchService::Match match) {
        // The service has to hold the match before the refresh: refreshData on an id it does not
        // know leaves the title empty and the board without discs.
        addMatch(matchId, std::move(match));
        engine::RefPtr<MiniPreview> tile = makeTile(matchId.c_str());
        if (tile) {
            tile->refreshData();
        }
        return tile;
    }

    // The names go into a set, so comparing it with the expected names fails for a missing label
    // as well as for one too many. Visibility alone decides: a shown label with an empty text is
    // included, a hidden label with a text is not.
    static std::set<std::string> visibleLabels(const MiniPreview& tile) {
        std::set<std::string> names;
        const std::vector<std::pair<const char*, engine::Label*>> labels{
            {"title", tile.getTitleLabel()},
            {"ownCount", tile.getOwnCountLabel()},
            {"enemyCount", tile.getEnemyCountLabel()},
            {"compare", tile.getCompareLabel()},
            {"status", tile.getStatusLabel()},
            {"enemyScore", tile.getEnemyScoreLabel()},
            {"statusCompare", tile.getStatusCompareLabel()}};
        for (const auto& [name, label] : labels) {
            if (label->isVisible()) {
                names.insert(name);
            }
        }
        return names;
    }

    // Centres are compared exactly, which works because they are whole numbers: 9 plus a multiple
    // of 18. The result points into the tile's own list of circles, so use it before anything
    // redraws the tile. Null means that no disc has this centre.
    static const MiniPreview::DebugCircle* circleAt(const MiniPreview& tile, engine::Vec2 centre) {
        for (const MiniPreview::DebugCircle& circle : tile.getCircles()) {
            if (circle.centre == centre) {
                return &circle;
            }
        }
        return nullptr;
    }
};

struct NewGameTileCase {
    MatchesFixture::Theme theme;
    // GoogleTest finds this function when it prints the parameter; without it the struct would
    // appear as raw bytes. A friend is not a member, so in a braced case the value after the theme
    // still goes to the title font.
    friend void PrintTo(const NewGameTileCase& c, std::ostream* out) {
        *out << (c.theme == MatchesFixture::Theme::classic ? "classic" : "modern");
    }
    const char* titleFont;
    float titleSize;
    Color3B titleColor;
    const char* box;
};

class NewGameTileTest : public MiniPreviewTest,
                        public ::testing::WithParamInterface<NewGameTileCase> {};

TEST_P(NewGameTileTest, ShowsOnlyItsTitleAndAsksTheServiceForANewMatch) {
    const NewGameTileCase& c = GetParam();
    // The theme has to be chosen before the tile is made: no skin method is called afterwards, so
    // the tile takes its font, colour and frame picture from the theme in force at its creation.
    useTheme(c.theme);
    engine::RefPtr<MiniPreview> tile = makeTile(nullptr);
    ASSERT_TRUE(tile);

    EXPECT_EQ(tile->getTitleLabel()->getString(), text("NEW_GAME"));
    EXPECT_EQ(tile->getTitleLabel()->getFontName(), c.titleFont);
    EXPECT_EQ(tile->getTitleLabel()->getFontSize(), c.titleSize);
    EXPECT_EQ(tile->getTitleLabel()->getColor(), c.titleColor);
    EXPECT_EQ(visibleLabels(*tile), std::set<std::string>{"title"});
    ASSERT_NE(tile->getBoxSprite(), nullptr);
    EXPECT_TRUE(tile->getBoxSprite()->isFrameDisplayed(c.box));
    // The middle of the 144 by 144 point thumbnail.
    EXPECT_EQ(tile->getBoxSprite()->getPosition(), engine::Vec2(72, 72));
    EXPECT_EQ(tile->getMatchID(), nullptr);
    EXPECT_FALSE(tile->isEnded());
    EXPECT_FALSE(tile->isInvited());
    // The tile's own id is null here, yet null does not count as a match with it.
    EXPECT_FALSE(tile->isEqualMatchID(nullptr));

    tile->openMatch();
    // The whole log is compared, so a second call or a call made while the tile was built would
    // fail too.
    EXPECT_EQ(service_->calls, std::vector<std::string>{"joinMatch"});
}

INSTANTIATE_TEST_SUITE_P(
    Themes, NewGameTileTest,
    ::testing::Values(NewGameTileCase{MatchesFixture::Theme::modern, "HelveticaNeueUltraLight.ttf",
                                      60.0f, kModernBlack, "modern_newgame_box.png"},
                      NewGameTileCase{MatchesFixture::Theme::classic, "HelveticaNeueBold.ttf",
                                      48.0f, kClassicWhite, "classic_newgame_box.png"}),
    MatchesFixture::ThemeCaseName());

TEST_F(MiniPreviewTest, RunningMatchWithTheLocalPlayerWhiteShowsTheirTurnInTheBlackSidesColour) {
    // "TS": two moves, black to move; it is not the local player's turn, so the local player
    // holds white.
    engine::RefPtr<MiniPreview> tile = makeMatchTile("m1", {"TS", 0, false, 1});
    ASSERT_TRUE(tile);
    // The name is set after the refresh, and the status line has to take it up without another
    // one.
    tile->setEnemyName("Bob");

    EXPECT_EQ(tile->getStatusLabel()->getString(), text("THEIR_TURN") + " (Bob)");
    EXPECT_EQ(tile->getStatusLabel()->getColor(), kModernBlack);
    EXPECT_EQ(tile->getTitleLabel()->getString(), text("SCORE"));
    EXPECT_EQ(tile->getTitleLabel()->getColor(), kModernBlack);
    // The local player's own count is shown in the white side's colour.
    EXPECT_EQ(tile->getOwnCountLabel()->getColor(), kModernRed);
    EXPECT_EQ(tile->getEnemyCountLabel()->getColor(), kModernBlack);
    EXPECT_EQ((std::set<std::string>{"title", "status", "ownCount", "enemyCount", "compare"}),
              visibleLabels(*tile));
}

TEST_F(MiniPreviewTest, ItsTheLocalPlayersTurnReadsYourTurnOrTheInvitation) {
    // After the single move white is to move, and the turn is the local player's, so in both
    // matches they hold white. The outcome code makes the difference: 0 is a running match, 7 an
    // invitation.
    engine::RefPtr<MiniPreview> running = makeMatchTile("m1", {kBlackLeadsRecord, 0, true, 1});
    engine::RefPtr<MiniPreview> invited = makeMatchTile("m2", {kBlackLeadsRecord, 7, true, 2});
    ASSERT_TRUE(running && invited);
    EXPECT_EQ(running->getStatusLabel()->getString(), text("YOUR_TURN"));
    EXPECT_EQ(invited->getStatusLabel()->getString(), text("INVITATION_MESSAGE"));
    EXPECT_EQ(invited->getTitleLabel()->getString(), text("INVITATION_TITLE"));
    EXPECT_TRUE(invited->isInvited());
    EXPECT_FALSE(invited->isEnded());
    EXPECT_FALSE(running->isInvited());
}

// One outcome code with everything the tile derives from it: the title, the status line, the
// labels that show and whether the match counts as ended.
struct OutcomeCase {
    int outcome;
    friend void PrintTo(const OutcomeCase& c, std::ostream* out) {
        *out << "outcome " << c.outcome;
    }
    const char* titleKey;
    // The status line: the text of this key, then the suffix.
    const char* statusKey;
    // When statusKey is null this is the whole status line: codes 8 and 9 show just the opponent's
    // name.
    const char* statusSuffix;
    std::set<std::string> visible;
    bool ended;
};

class OutcomeTest : public MiniPreviewTest, public ::testing::WithParamInterface<OutcomeCase> {};

// The local player holds black with 4 discs against 1; it is the opponent's turn.
TEST_P(OutcomeTest, ShowsTheStateOfTheMatch) {
    const OutcomeCase& c = GetParam();
    engine::RefPtr<MiniPreview> tile =
        makeMatchTile("m1", {kBlackLeadsRecord, c.outcome, false, 1});
    ASSERT_TRUE(tile);
    tile->setEnemyName("Bob");

    EXPECT_EQ(tile->getTitleLabel()->getString(), text(c.titleKey));
    // For code 2 this is the text of YOU_WIN followed by " 4", the local player's discs. The
    // choice also keeps a null key away from text().
    const std::string status = c.statusKey ? text(c.statusKey) + c.statusSuffix : c.statusSuffix;
    EXPECT_EQ(tile->getStatusLabel()->getString(), status);
    EXPECT_EQ(visibleLabels(*tile), c.visible);
    EXPECT_EQ(tile->isEnded(), c.ended);
    // The set compared above has already settled which labels must show, so these conditions
    // cannot hide a missing label; they only skip the texts of hidden ones.
    if (tile->getEnemyScoreLabel()->isVisible()) {
        EXPECT_EQ(tile->getEnemyScoreLabel()->getString(), "1 Bob");
        EXPECT_EQ(tile->getStatusCompareLabel()->getString(), ">");
    }
    if (tile->getOwnCountLabel()->isVisible()) {
        EXPECT_EQ(tile->getOwnCountLabel()->getString(), "4");
        EXPECT_EQ(tile->getEnemyCountLabel()->getString(), "1");
        EXPECT_EQ(tile->getCompareLabel()->getString(), ">");
    }
}

// While a match runs, the two counts and their comparison stand beside the title.
const std::set<std::string> kScoreShown{"title", "status", "ownCount", "enemyCount", "compare"};
// Invitations waiting for the opponent and codes 8 and 9 show no score at all.
const std::set<std::string> kStatusOnly{"title", "status"};
// After a result the own count is part of the status text, so only the comparison and the
// opponent's score follow it as labels.
const std::set<std::string> kResultShown{"title", "status", "enemyScore", "statusCompare"};

// Codes 0, 6 and 7 are still open, the others are ended. Codes 11 and -1 have no text of their
// own: they read UNKNOWN and count as ended rather than running.
INSTANTIATE_TEST_SUITE_P(
    Codes, OutcomeTest,
    ::testing::Values(OutcomeCase{0, "SCORE", "THEIR_TURN", " (Bob)", kScoreShown, false},
                      OutcomeCase{1, "GAME_OVER", "YOU_QUIT", " 4", kResultShown, true},
                      OutcomeCase{2, "GAME_OVER", "YOU_WIN", " 4", kResultShown, true},
                      OutcomeCase{3, "GAME_OVER", "YOU_LOSE", " 4", kResultShown, true},
                      OutcomeCase{4, "GAME_OVER", "YOU_DRAW", " 4", kResultShown, true},
                      OutcomeCase{5, "GAME_OVER", "TIME_IS_UP", " 4", kResultShown, true},
                      OutcomeCase{6, "AUTO_MATCH", "THEIR_TURN", " (Bob)", kScoreShown, false},
                      OutcomeCase{7, "INVITATION_TITLE", "THEIR_TURN", " (Bob)", kStatusOnly,
                                  false},
                      OutcomeCase{8, "GAME_OVER", nullptr, "Bob", kStatusOnly, true},
                      OutcomeCase{9, "DECLINED_TITLE", nullptr, "Bob", kStatusOnly, true},
                      OutcomeCase{11, "GAME_OVER", "UNKNOWN", " 4", kResultShown, true},
                      OutcomeCase{-1, "GAME_OVER", "UNKNOWN", " 4", kResultShown, true}),
    [](const ::testing::TestParamInfo<OutcomeCase>& param) {
        // GoogleTest allows only letters, digits and underscores in these names, so the minus sign
        // is spelled out: -1 becomes OutcomeMinus1.
        const int outcome = param.param.outcome;
        return (outcome < 0 ? "OutcomeMinus" : "Outcome") +
               std::to_string(outcome < 0 ? -outcome : outcome);
    });

TEST_F(MiniPreviewTest, ScoreLabelsLineUpAfterTheTextsBeforeThem) {
    // Two tiles are needed because the score beside the title shows while a match runs, and the
    // one beside the status only after a result.
    engine::RefPtr<MiniPreview> running = makeMatchTile("m1", {kBlackLeadsRecord, 0, false, 1});
    engine::RefPtr<MiniPreview> won = makeMatchTile("m2", {kBlackLeadsRecord, 2, false, 2});
    ASSERT_TRUE(running && won);
    auto width = [](const engine::Label* label) { return label->getBoundingBox().size.width; };

    const engine::Label* own = running->getOwnCountLabel();
    // The title starts at 174, so 190 leaves a gap of 16 behind it: a title 100 wide puts the own
    // count at 290.
    EXPECT_FLOAT_EQ(own->getPositionX(), width(running->getTitleLabel()) + 190.0f);
    EXPECT_FLOAT_EQ(running->getCompareLabel()->getPositionX(),
                    own->getPositionX() + width(own) + 16.0f);
    // Both offsets count from the end of the own count, so the width of the comparison sign does
    // not matter. An own count ending at 300 puts the sign at 316 and the opponent's count at 336.
    EXPECT_FLOAT_EQ(running->getEnemyCountLabel()->getPositionX(),
                    own->getPositionX() + width(own) + 36.0f);
    EXPECT_EQ(running->getTitleLabel()->getPosition(), engine::Vec2(174, 79));
    EXPECT_EQ(own->getPositionY(), 79.0f);

    const engine::Label* status = won->getStatusLabel();
    const float statusEnd = status->getPositionX() + width(status);
    EXPECT_EQ(status->getPosition(), engine::Vec2(177, 35));
    // The result line follows the same scheme with smaller gaps, counted from the end of the
    // status text.
    EXPECT_FLOAT_EQ(won->getStatusCompareLabel()->getPositionX(), statusEnd + 11.0f);
    EXPECT_FLOAT_EQ(won->getEnemyScoreLabel()->getPositionX(), statusEnd + 24.0f);
    EXPECT_EQ(won->getEnemyScoreLabel()->getPositionY(), 35.0f);
    // Left-aligned labels start at their position; the comparison is centred on its own.
    EXPECT_EQ(status->getAnchorPoint(), engine::Vec2(0.0f, 0.5f));
    EXPECT_EQ(won->getStatusCompareLabel()->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

TEST_F(MiniPreviewTest, DiscsSitOnTheirCellsWithTheCornerCellsAtTheThumbnailsCorners) {
    // 0x08 places black on cell 0, 0x77 white on cell 63.
    engine::RefPtr<MiniPreview> tile = makeMatchTile("m1", {"\x08\x77", 0, true, 1});
    ASSERT_TRUE(tile);

    // A cell is 18 points wide and y grows upwards, so the centre of cell 0 is at x = 9 and y =
    // 144 - 9 = 135. Cell 63 lies diagonally opposite.
    const MiniPreview::DebugCircle* topLeft = circleAt(*tile, {9, 135});
    const MiniPreview::DebugCircle* bottomRight = circleAt(*tile, {135, 9});
    ASSERT_NE(topLeft, nullptr);
    ASSERT_NE(bottomRight, nullptr);
    EXPECT_EQ(topLeft->color, kModernBlack);
    EXPECT_EQ(bottomRight->color, kModernRed);
    for (const MiniPreview::DebugCircle& circle : tile->getCircles()) {
        EXPECT_EQ(circle.radius, 7.0f);
        // 30 degrees in radians.
        EXPECT_FLOAT_EQ(circle.angle, 0.5235988f);
        EXPECT_EQ(circle.segments, 16u);
        EXPECT_TRUE(circle.solid);
    }
    // Three black discs first, then three white ones.
    ASSERT_EQ(tile->getCircles().size(), 6u);
    // Six discs are the four of the start plus one for each move, with none turned. The list is
    // ordered by colour, not by cell.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(tile->getCircles()[i].color, i < 3 ? kModernBlack : kModernRed) << i;
    }
    // Nine vertical and nine horizontal grid lines, 18 apart.
    ASSERT_EQ(tile->getLines().size(), 18u);
    // Vertical and horizontal lines alternate, so indices 2 and 3 are the pair at offset 18, and
    // index 17 is the horizontal line at 8 * 18 = 144.
    EXPECT_EQ(tile->getLines()[2].from, engine::Vec2(18, 0));
    EXPECT_EQ(tile->getLines()[3].from, engine::Vec2(-1, 18));
    EXPECT_EQ(tile->getLines()[17].to, engine::Vec2(144, 144));
}

TEST_F(MiniPreviewTest, ThumbnailIsDrawnOverTheFramePicture) {
    engine::RefPtr<MiniPreview> tile = makeMatchTile("m1", {"\x08\x77", 0, true, 1});
    ASSERT_TRUE(tile);
    tile->setPosition(100, 100);
    step();
    engine::Image frame = session().captureFrame();
    ASSERT_FALSE(frame.empty());
    // Centres of the discs on cells 63 and 0, in pixels from the top of the frame.
    const engine::Color4B white = frame.pixel(235, 1136 - 109);
    const engine::Color4B black = frame.pixel(109, 1136 - 235);
    EXPECT_EQ(white, engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(black, engine::Color4B(0, 0, 0, 255));
}

TEST_F(MiniPreviewTest, GridStaysVisibleOnAScreenSmallerThanTheDesign) {
    // A white layer behind the tile gives the dark lines a known background, so a low red value
    // means that something was drawn there.
    scene_->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), -1);
    engine::RefPtr<MiniPreview> tile = makeMatchTile("m1", {"", 0, true, 1});
    ASSERT_TRUE(tile);
    // A phone of 360 pixels across shows 640 points: a one-point line is thinner than a pixel.
    // Only the thumbnail is looked at, without its frame picture.
    tile->getBoxSprite()->setVisible(false);
    // 0.5625, so a one-point line covers little more than half a pixel.
    const float scale = 360.0f / 640.0f;
    tile->setScale(scale);
    tile->setPosition(100, 100);
    step();
    engine::Image frame = session().captureFrame();
    ASSERT_FALSE(frame.empty());
    // Every horizontal grid line crosses the thumbnail's second column of cells, which is
    // empty at the start of a game.
    const int column = static_cast<int>(100 + 27 * scale);
    for (int line = 0; line <= 8; ++line) {
        const float y = 100.0f + 18.0f * static_cast<float>(line) * scale;
        bool seen = false;
        for (int row = static_cast<int>(1136 - y) - 1; row <= static_cast<int>(1136 - y) + 1;
             ++row) {
            seen = seen || frame.pixel(column, row).r < 128;
        }
        EXPECT_TRUE(seen) << "line " << line;
    }
}

TEST_F(MiniPreviewTest, ClassicThumbnailHasNoGridAndWhiteDiscs) {
    useTheme(Theme::classic);
    engine::RefPtr<MiniPreview> tile = makeMatchTile("m1", {kBlackLeadsRecord, 0, false, 1});
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->getLines().empty());
    // Four discs at the start and one placed; the turned disc changes colour but adds nothing.
    ASSERT_EQ(tile->getCircles().size(), 5u);
    EXPECT_EQ(tile->getCircles().back().color, kClassicWhite);
    EXPECT_EQ(tile->getCircles().front().color, kModernBlack);
    // The local player holds black: the classic black side's green.
    EXPECT_EQ(tile->getOwnCountLabel()->getColor(), kClassicGreen);
}

TEST_F(MiniPreviewTest, ThemeChangeRestylesTextsFrameGridAndWhiteDiscs) {
    useTheme(Theme::classic);  // both atlases are loaded from here on
    useTheme(Theme::modern);
    engine::RefPtr<MiniPreview> tile = makeMatchTile("m1", {kBlackLeadsRecord, 0, false, 1});
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->getLines().size(), 18u);

    // No refreshData follows the skin calls, so each has to redraw the thumbnail and restyle the
    // texts of a tile already on show.
    tile->setClassicSkin();
    EXPECT_TRUE(tile->getLines().empty());
    EXPECT_EQ(tile->getCircles().front().color, kModernBlack);
    EXPECT_EQ(tile->getCircles().back().color, kClassicWhite);
    EXPECT_TRUE(tile->getBoxSprite()->isFrameDisplayed("classic_gamefield_box.png"));
    EXPECT_EQ(tile->getStatusLabel()->getFontName(), "HelveticaNeueBold.ttf");
    EXPECT_EQ(tile->getStatusLabel()->getFontSize(), 24.0f);
    EXPECT_EQ(tile->getOwnCountLabel()->getFontName(), "HelveticaNeue.ttf");
    EXPECT_EQ(tile->getOwnCountLabel()->getFontSize(), 48.0f);
    EXPECT_EQ(tile->getOwnCountLabel()->getColor(), kClassicGreen);
    // No name was set on this tile, so the anonymous one stands in the brackets.
    EXPECT_EQ(tile->getStatusLabel()->getString(),
              text("THEIR_TURN") + " (" + text("ANON_NAME") + ")");

    tile->setIOS7Skin();
    EXPECT_EQ(tile->getLines().size(), 18u);
    EXPECT_EQ(tile->getCircles().back().color, kModernRed);
    EXPECT_EQ(tile->getCircles().front().color, kModernBlack);
    EXPECT_TRUE(tile->getBoxSprite()->isFrameDisplayed("modern_gamefield_box.png"));
    EXPECT_EQ(tile->getOwnCountLabel()->getFontName(), "HelveticaNeueUltraLight.ttf");
    EXPECT_EQ(tile->getOwnCountLabel()->getColor(), kModernBlack);
    // Only one frame picture stays on the tile.
    int boxes = 0;
    // The frame picture is the child at z-order -1, beneath the thumbnail. A skin change that
    // added a new picture without removing the old one would give more than one here.
    for (const auto& child : tile->getChildren()) {
        boxes += child->getLocalZOrder() == -1 ? 1 : 0;
    }
    EXPECT_EQ(boxes, 1);
}

struct NameCase {
    const char* label;
    const char* name;
    const char* shown;
    // Prints the length instead of the name, so the bytes of the damaged case never reach the test
    // output.
    friend void PrintTo(const NameCase& c, std::ostream* out) {
        *out << std::string(c.name).size() << " bytes";
    }
};

class EnemyNameTest : public MiniPreviewTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EnemyNameTest, LongNamesAreCutAtSeventeenCharacters) {
    // Outcome 2 shows the opponent's score label, which joins their single disc and the name.
    engine::RefPtr<MiniPreview> tile = makeMatchTile("m1", {kBlackLeadsRecord, 2, false, 1});
    ASSERT_TRUE(tile);
    tile->setEnemyName(GetParam().name);
    // The getter gives the shortened name too, not the one passed in.
    EXPECT_EQ(tile->getEnemyName(), GetParam().shown);
    EXPECT_EQ(tile->getEnemyScoreLabel()->getString(), std::string("1 ") + GetParam().shown);
}

// Seventeen characters pass unchanged; an eighteenth is replaced by three dots. The limit counts
// characters, not bytes: the Cyrillic name keeps 16 letters and a space, 33 bytes, before the
// dots.
INSTANTIATE_TEST_SUITE_P(
    Names, EnemyNameTest,
    ::testing::Values(NameCase{"Short", "Bob", "Bob"}, NameCase{"Empty", "", ""},
                      NameCase{"SeventeenLetters", "abcdefghijklmnopq", "abcdefghijklmnopq"},
                      NameCase{"EighteenLetters", "abcdefghijklmnopqr", "abcdefghijklmnopq..."},
                      // Cyrillic letters take two bytes each and are never split.
                      NameCase{"Cyrillic", "Александр Петрович", "Александр Петрови..."},
                      NameCase{"Emoji", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀..."},
                      // Damaged text: every stray byte counts as one character.
                      NameCase{"DamagedBytes",
                               "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                               "\xff\xff",
                               "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                               "\xff..."},
                      // A name is shown as it is, never read as a format.
                      NameCase{"FormatLike", "%s%n%d", "%s%n%d"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.label); });

TEST_F(MiniPreviewTest, WithoutAStoredNameTheOpponentIsAnonymous) {
    engine::RefPtr<MiniPreview> tile = makeMatchTile("m1", {kBlackLeadsRecord, 2, false, 1});
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->getEnemyName(), text("ANON_NAME"));
    tile->setEnemyName("Bob");
    // Null brings the anonymous name back, whereas an empty string, as in the cases above, is kept
    // as an empty name.
    tile->setEnemyName(nullptr);
    EXPECT_EQ(tile->getEnemyName(), text("ANON_NAME"));
}

TEST_F(MiniPreviewTest, MatchWithoutARecordWaitsAndKeepsAnOutline) {
    // No match was added under this id, so the service has nothing to give.
    engine::RefPtr<MiniPreview> tile = makeTile("unknown");
    ASSERT_TRUE(tile);
    tile->refreshData();
    EXPECT_TRUE(tile->getCircles().empty());
    EXPECT_TRUE(tile->getLines().empty());
    EXPECT_EQ(tile->getTitleLabel()->getString(), "");

    // The refresh is checked first because initData changes the picture: it reports failure and
    // leaves four lines, the outline, in place of the full grid of 18.
    EXPECT_FALSE(tile->initData());
    EXPECT_EQ(tile->getLines().size(), 4u);
    EXPECT_TRUE(tile->getCircles().empty());
}

TEST_F(MiniPreviewTest, RefreshShowsTheMatchAsItIsNow) {
    engine::RefPtr<MiniPreview> tile = makeMatchTile("m1", {"", 0, true, 1});
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->getCircles().size(), 4u);
    // The match is changed in the service behind the tile's back; the tile learns of it from
    // refreshData alone.
    service_->matches["m1"].record = kBlackLeadsRecord;
    service_->matches["m1"].outcome = 3;
    tile->refreshData();
    // The drawing is replaced, not added to: otherwise there would be 9 discs and 36 lines.
    EXPECT_EQ(tile->getCircles().size(), 5u);
    EXPECT_EQ(tile->getLines().size(), 18u);
    EXPECT_EQ(tile->getBlackCount(), 4);
    EXPECT_EQ(tile->getWhiteCount(), 1);
    EXPECT_FALSE(tile->isBlackToMove());
    // A result of 0 means that the status begins with this text; the score behind it is not
    // compared.
    EXPECT_EQ(tile->getStatusLabel()->getString().rfind(text("YOU_LOSE"), 0), 0u);
}

TEST_F(MiniPreviewTest, MatchTileKnowsItsMatchAndOpensIt) {
    engine::RefPtr<MiniPreview> tile = makeMatchTile("m1", {"", 0, true, 1});
    ASSERT_TRUE(tile);
    EXPECT_STREQ(tile->getMatchID(), "m1");
    EXPECT_TRUE(tile->isEqualMatchID("m1"));
    // Ids are compared whole, so a shared beginning is not enough.
    EXPECT_FALSE(tile->isEqualMatchID("m10"));
    EXPECT_FALSE(tile->isEqualMatchID(nullptr));
    tile->openMatch();
    // Loading the tile's data leaves no entry in the log; opening the match is the one call
    // recorded.
    EXPECT_EQ(service_->calls, std::vector<std::string>{"openMatch m1"});
}

}  // namespace
