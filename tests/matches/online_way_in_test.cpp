// The way into online matches on the real main menu: the Online entry and the match page it
// slides in, the name prompt, the new match's three choices, and the glue that carries what the
// match service reports to the list, the menu and the board.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/input/TextInput.h"
#include "engine/runtime/Director.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/MiniPreview.h"
#include "scenes/matches/OnlineMatchEvents.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "tests/matches/MatchesFixture.h"
#include "widgets/TextField.h"

namespace {

// Runs the real menu against a fake match service. What the menu asks for is read from
// service_->calls, and what a server would report is played by calling the installed listener
// directly.
class OnlineWayInTest : public MatchesFixture {
  protected:
    void SetUp() override {
        MatchesFixture::SetUp();
        service_->online = true;
        OnlineMatchEvents::install();
    }
    void TearDown() override {
        // Undone in reverse order, so the glue is gone before the fixture it was installed over is
        // taken down.
        OnlineMatchEvents::uninstall();
        MatchesFixture::TearDown();
    }

    // The main page of a freshly set menu, the way a player finds it.
    void openMainPage(Theme theme) {
        // Opens the match page and goes back, waiting two seconds for the slide to end. The calls
        // made on the way are cleared, so that entering the page later leaves exactly one
        // loadMatches to be expected.
        openMatchPage(theme);
        menu().menuPressed();
        advance(2.0);
        ASSERT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
        service_->calls.clear();
    }

    // Taps the globe and lets the page slide in and its list take touches.
    void enterMatchPage() {
        ASSERT_NE(menu().onlineButton(), nullptr);
        tap(menu().onlineButton()->getPosition());
        advance(2.0);
    }

    // Returns a reference, so there is no null to hand back, and gtest's ASSERT macros work just
    // in functions returning void. The failure is recorded and the program stopped, as going on
    // would use a null pointer.
    TextField& field() const {
        TextField* shown = menu().windowTextField();
        if (shown == nullptr) {
            ADD_FAILURE() << "the window has no text field";
            std::abort();
        }
        return *shown;
    }

    // Joins the text of the label children with line breaks and skips children that are not
    // labels. A window with an explanation and a link gives the two separated by one "\n".
    std::string windowBody() const {
        std::string body;
        for (const auto& line : menu().windowText()->getChildren()) {
            if (const auto* label = dynamic_cast<const engine::Label*>(line.get())) {
                body += (body.empty() ? "" : "\n") + label->getString();
            }
        }
        return body;
    }

    // The step afterwards gives the running program a frame to take the input before a test looks
    // at the result.
    void type(const std::string& utf8) {
        session().typeText(utf8);
        step();
    }
    void press(const char* key) {
        session().keyPress(key);
        step(2);
    }

    // The player has no name yet: the match page opens with the name prompt over it.
    void openNamePrompt() {
        openMainPage(Theme::modern);
        enterMatchPage();
        ASSERT_EQ(menu().onlineWindow(), MainMenu::OnlineWindow::name);
        ASSERT_TRUE(menuWindowOpen());
    }

    // A player with a name on the match page.
    void openPageWithPlayer(Theme theme = Theme::modern) {
        // Has to be set before the page is entered, since entering without a player brings up the
        // name prompt.
        service_->player = true;
        openMainPage(theme);
        enterMatchPage();
        ASSERT_FALSE(menuWindowOpen());
    }

    // The tile belongs to the list, so the pointer is good just until the match is removed. Null
    // means the list has no tile for that id.
    MiniPreview* tileOf(const std::string& matchId) {
        for (const auto& tile : list().getTiles()) {
            if (tile->isEqualMatchID(matchId.c_str())) {
                return tile.get();
            }
        }
        return nullptr;
    }

    // Like field, stops the program instead of returning a reference to nothing. It is null if the
    // glue was not installed on the service.
    MatchServiceListener& listener() const {
        if (service_->listener == nullptr) {
            ADD_FAILURE() << "the game installed no listener";
            std::abort();
        }
        return *service_->listener;
    }
};

struct ThemeCase {
    MatchesFixture::Theme theme;
};

class OnlineEntryTest : public OnlineWayInTest, public ::testing::WithParamInterface<ThemeCase> {};

// Covers the whole round trip: the controls fade out and the list comes in, then the reverse. Both
// ways are checked after two seconds, when the slides are over.
TEST_P(OnlineEntryTest, GlobeSlidesTheMatchPageInAndMenuSlidesItBack) {
    const bool classic = GetParam().theme == Theme::classic;
    service_->player = true;
    openMainPage(GetParam().theme);
    ASSERT_TRUE(menu().onlineButton()->isVisible());
    EXPECT_EQ(menu().onlineButton()->getOpacity(), 255);

    tap(menu().onlineButton()->getPosition());
    // The location changes with the tap itself, before the page has moved.
    EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_matches);
    advance(2.0);
    const engine::Vec2 centre(320, 568);
    const float hh = menu().header()->getContentSize().height;
    const float ph = menu().bottomPanel()->getContentSize().height;
    EXPECT_EQ(menu().titleLabel()->getString(), text("MATCHES_TITLE"));
    // The header's place depends on its own height and the theme: y is 568 plus half the height,
    // plus 318 in the modern theme or 274 in the classic one.
    EXPECT_EQ(menu().header()->getPosition(),
              engine::Vec2(centre.x, centre.y + hh / 2 + (classic ? 274.0f : 318.0f)));
    EXPECT_EQ(menu().bottomPanel()->getPosition(),
              engine::Vec2(centre.x, ph / 2 + (classic ? -88.0f : -8.0f)));
    EXPECT_TRUE(list().isVisible());
    EXPECT_TRUE(list().isTouchEnabled());
    EXPECT_EQ(menu().onlineButton()->getOpacity(), 0) << "the corner controls fade with the page";
    // The Menu control comes back with the page.
    EXPECT_FALSE(menu().backButton()->isDisabled());
    // The list is loaded once on entering. A second call would mean the page was set up twice.
    EXPECT_EQ(service_->calls, std::vector<std::string>{"loadMatches"});

    tap(menu().backButton()->convertToWorldSpaceAR({0, 0}));
    advance(2.0);
    EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
    EXPECT_FALSE(list().isVisible());
    EXPECT_EQ(menu().onlineButton()->getOpacity(), 255);
    EXPECT_FALSE(menu().onlineButton()->isDisabled());
}

TEST_P(OnlineEntryTest, WithoutAServerThePageSaysSoAndNeverAsksForAName) {
    // Overrides what SetUp chose. There is no player either, so a name prompt would appear here if
    // the missing server were not considered first.
    service_->online = false;
    openMainPage(GetParam().theme);
    enterMatchPage();
    EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_matches);
    ASSERT_NE(menu().matchNotice(), nullptr);
    EXPECT_TRUE(menu().matchNotice()->isVisible());
    EXPECT_EQ(menu().matchNotice()->getString(), text("NO_SERVER"));
    EXPECT_FALSE(menuWindowOpen());
    // Ten seconds is well beyond the time after which a passing notice is gone, as the quick match
    // test shows with about five.
    advance(10.0);
    EXPECT_TRUE(menu().matchNotice()->isVisible()) << "the line stays while the page is shown";

    menu().menuPressed();
    advance(2.0);
    EXPECT_FALSE(menu().matchNotice()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Themes, OnlineEntryTest,
                         ::testing::Values(ThemeCase{MatchesFixture::Theme::modern},
                                           ThemeCase{MatchesFixture::Theme::classic}),
                         MatchesFixture::ThemeCaseName());

// The text is UTF-8, so a character and a byte are not the same: the three letters typed are six
// bytes, and one Backspace must leave four.
TEST_F(OnlineWayInTest, NamePromptTakesTypingAndBackspacesWholeCharacters) {
    openNamePrompt();
    EXPECT_TRUE(field().isFocused());
    EXPECT_TRUE(engine::TextInput::isActive()) << "a phone's keyboard comes up";
    EXPECT_EQ(menu().windowTitle()->getString(), text("NAME_TITLE"));

    type("Аня");
    EXPECT_EQ(field().getText(), "Аня");
    press("Backspace");
    EXPECT_EQ(field().getText(), "Ан") << "one Cyrillic letter is two bytes; both go";
    // Letters pressed as keys while typing are the field's, not the menu's shortcuts.
    press("U");
    EXPECT_EQ(field().getText(), "Ан");

    press("Return");
    EXPECT_EQ(service_->calls.back(), "registerPlayer Ан");
}

// The limit counts characters and cuts the input instead of refusing it: 30 typed letters leave
// the first 24. A further letter, here one of two bytes, changes nothing.
TEST_F(OnlineWayInTest, NamePromptStopsAtTheLengthLimit) {
    openNamePrompt();
    type(std::string(30, 'x'));
    EXPECT_EQ(field().characterCount(), 24u);
    type("ё");
    EXPECT_EQ(field().getText(), std::string(24, 'x'));
}

TEST_F(OnlineWayInTest, TakenNameIsSaidInTheWindowWhichKeepsTheNameToMend) {
    openNamePrompt();
    type("Ann");
    tap(windowButtonCentre(1));
    step(2);
    ASSERT_EQ(service_->calls.back(), "registerPlayer Ann");

    // The reason is also the key of the text in the string table, so the window shows it without a
    // translation step in between.
    listener().registrationFailed("NAME_TAKEN");
    step(2);
    EXPECT_TRUE(menuWindowOpen());
    EXPECT_EQ(windowBody(), text("NAME_TAKEN"));
    EXPECT_EQ(field().getText(), "Ann");
    EXPECT_TRUE(field().isFocused());

    // The field kept "Ann" and its focus, so typing goes on at the end and the second attempt
    // sends "Anna".
    type("a");
    press("Return");
    EXPECT_EQ(service_->calls.back(), "registerPlayer Anna");
    listener().playerRegistered("Anna");
    advance(0.5);
    EXPECT_FALSE(menuWindowOpen());
    EXPECT_FALSE(engine::TextInput::isActive()) << "the keyboard goes with the window";
}

// The only call is the loadMatches from entering the page, so the blank name was refused locally.
// The window then shows the same kind of line as for a refusal by the server.
TEST_F(OnlineWayInTest, BlankNameIsRefusedWithoutAskingTheServer) {
    openNamePrompt();
    type("   ");
    press("Return");
    EXPECT_EQ(service_->calls, std::vector<std::string>{"loadMatches"});
    EXPECT_EQ(windowBody(), text("NAME_BAD"));
}

// The invitation is set before the page opens and has to wait, because accepting it needs a
// player. The calls after the prompt opens show that nothing was accepted early.
TEST_F(OnlineWayInTest, AnInvitationTheProgramWasOpenedWithIsAcceptedAfterTheName) {
    OnlineMatchEvents::setPendingInvitation("https://reversi.example/?invite=k7qm2xw9pa");
    openNamePrompt();
    EXPECT_EQ(service_->calls, std::vector<std::string>{"loadMatches"});
    type("Ann");
    press("Return");
    // The fake does not do this by itself; a real service has its player by the time it reports
    // the registration.
    service_->player = true;
    listener().playerRegistered("Ann");
    // The code was taken out of the link and made capitals. The pending invitation is then empty,
    // so a later registration or visit does not accept it again.
    EXPECT_EQ(service_->calls.back(), "acceptInvitationCode K7QM2XW9PA");
    EXPECT_TRUE(OnlineMatchEvents::pendingInvitation().empty());
}

TEST_F(OnlineWayInTest, NewGameTileOffersThreeChoicesAndInviteByNameSendsTheName) {
    openPageWithPlayer();
    // The first tile in the list is the one for a new game, also when there are no matches.
    tap(tileCentre(*list().getTiles().front()));
    advance(0.5);
    ASSERT_EQ(menu().onlineWindow(), MainMenu::OnlineWindow::choices);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(menu().windowChoice(i), nullptr);
        EXPECT_TRUE(menu().windowChoice(i)->isVisible());
    }

    // The choices go by index: 0 invites by name, 1 makes a link and 2 asks for a quick match.
    // Reordering them in the menu breaks these tests.
    tap(menu().windowChoice(0)->convertToWorldSpaceAR({0, 0}));
    step(2);
    ASSERT_EQ(menu().onlineWindow(), MainMenu::OnlineWindow::invite);
    EXPECT_TRUE(field().isFocused());
    type("Bob");
    press("Return");
    EXPECT_EQ(service_->calls.back(), "inviteByName Bob");
    advance(0.5);
    EXPECT_FALSE(menuWindowOpen());

    // Nobody by that name: the window comes back to mend it.
    listener().requestFailed("PLAYER_NOT_FOUND");
    advance(0.5);
    EXPECT_EQ(menu().onlineWindow(), MainMenu::OnlineWindow::invite);
    EXPECT_EQ(windowBody(), text("PLAYER_NOT_FOUND"));
}

TEST_F(OnlineWayInTest, InvitationLinkIsShownAndCopied) {
    openPageWithPlayer(Theme::classic);
    tap(tileCentre(*list().getTiles().front()));
    advance(0.5);
    tap(menu().windowChoice(1)->convertToWorldSpaceAR({0, 0}));
    step(2);
    // The request is sent and the window opens in the same moment, with a waiting line until the
    // service delivers the link.
    EXPECT_EQ(service_->calls.back(), "createInvitationLink");
    EXPECT_EQ(menu().onlineWindow(), MainMenu::OnlineWindow::link);
    EXPECT_EQ(windowBody(), text("LINK_WAIT"));

    const std::string link = "http://127.0.0.1:8080/?invite=K7QM2XW9PA";
    listener().invitationLinkReady(link);
    step();
    EXPECT_EQ(windowBody(), text("LINK_TEXT") + "\n" + link);
    // The button copies the bare link and not the explanation above it.
    tap(windowButtonCentre(1));
    step(2);
    EXPECT_EQ(engine::TextInput::lastCopiedText(), link);
    EXPECT_EQ(menu().matchNotice()->getString(), text("LINK_COPIED"));
    advance(0.5);
    EXPECT_FALSE(menuWindowOpen());
}

TEST_F(OnlineWayInTest, QuickMatchAsksTheServiceAndSaysItIsLooking) {
    openPageWithPlayer();
    tap(tileCentre(*list().getTiles().front()));
    advance(0.5);
    tap(menu().windowChoice(2)->convertToWorldSpaceAR({0, 0}));
    step(2);
    EXPECT_EQ(service_->calls.back(), "quickMatch");
    EXPECT_EQ(menu().matchNotice()->getString(), text("QUICK_MATCH_WAIT"));
    advance(0.5);
    EXPECT_FALSE(menuWindowOpen());
    advance(5.0);
    EXPECT_FALSE(menu().matchNotice()->isVisible()) << "a passing notice fades";
}

// matchUpdated carries just the id, so the glue has to read the name, the record and the turn from
// the service. That is why the fake's data is changed before each call.
TEST_F(OnlineWayInTest, UpdateOfAMatchRefreshesItsTileWithTheOpponentsName) {
    openPageWithPlayer();
    addMatch("m1", {"", 0, true, 1});
    service_->opponents["m1"] = "Katarina";
    listener().matchUpdated("m1");
    step();
    MiniPreview* tile = tileOf("m1");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getEnemyName(), "Katarina");
    EXPECT_EQ(tile->getStatusLabel()->getString(), text("YOUR_TURN"));

    service_->matches["m1"].record = "\x54";
    service_->matches["m1"].yourTurn = false;
    listener().matchUpdated("m1");
    step();
    // Still read through the pointer found earlier, so the tile was refreshed in place. The two
    // tiles counted next are this one and the new game's.
    EXPECT_EQ(tile->getStatusLabel()->getString(), text("THEIR_TURN") + " (Katarina)");
    EXPECT_EQ(list().getTiles().size(), 2u) << "the same tile, not a second one";

    listener().matchRemoved("m1");
    step();
    EXPECT_EQ(tileOf("m1"), nullptr);
    listener().matchRemoved("m1");  // already gone: nothing happens
    EXPECT_EQ(list().getTiles().size(), 1u);
}

// Opens a match through the listener, lets the opponent's move arrive, and checks that the running
// game follows it. Updates are matched by id, so news of another match must not touch the board.
TEST_F(OnlineWayInTest, MoveArrivingForTheOpenMatchReachesTheBoard) {
    openPageWithPlayer();
    // Black (this player) opened at cell 0x54 (x 5, y 4); the opponent is to move.
    addMatch("m1", {"\x54", 0, false, 1});
    listener().matchUpdated("m1");
    // This is what brings up the game scene; the update before it concerns the list.
    listener().matchOpened("m1", "\x54");
    advance(1.0);
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), ReversiGame::scene().get());
    ReversiGame& game = *ReversiGame::sharedInstance();
    EXPECT_EQ(MainMenu::getReversiLocation(), reversi_online);
    EXPECT_EQ(game.currentRecord(), "\x54");
    const int discsBefore = game.board().blackCount() + game.board().whiteCount();

    // The opponent answers at (5, 5).
    service_->matches["m1"].record = "\x54\x55";
    service_->matches["m1"].yourTurn = true;
    listener().matchUpdated("m1");
    advance(2.0);
    EXPECT_EQ(game.currentRecord(), "\x54\x55");
    // A move adds one disc and the ones it turns merely change colour, so the total grows by
    // exactly 1 however many are turned.
    EXPECT_EQ(game.board().blackCount() + game.board().whiteCount(), discsBefore + 1);
    EXPECT_TRUE(game.yourTurn());

    // An update of another match leaves the board alone.
    addMatch("m2", {"\x54\x55\x44", 0, true, 2});
    listener().matchUpdated("m2");
    advance(1.0);
    EXPECT_EQ(game.currentRecord(), "\x54\x55");

    // The two moves do not end the game on the board, so it is the report alone that makes it
    // over.
    listener().opponentQuit("m1");
    step(2);
    EXPECT_TRUE(game.gameOver());
    // Leaves the game scene and waits for the menu, so the fixture is not taken down in the middle
    // of a game.
    ReversiGame::goToMainMenu();
    advance(2.0);
}

// Tapping an invited match opens a window and not the board. The inviter's name comes from the
// service and is put before the text from the string table.
TEST_F(OnlineWayInTest, InvitedTileOpensTheInvitationWithTheInvitersName) {
    openPageWithPlayer();
    addMatch("m1", {"", GameCenter::outcome_invitation_received, false, 1});
    service_->opponents["m1"] = "Bob";
    listener().matchUpdated("m1");
    step();
    MiniPreview* tile = tileOf("m1");
    ASSERT_NE(tile, nullptr);
    tap(tileCentre(*tile));
    advance(0.5);
    ASSERT_TRUE(menuWindowOpen());
    EXPECT_EQ(menu().windowTitle()->getString(), text("INVITATION_TITLE"));
    EXPECT_EQ(windowBody(), "Bob " + text("INVITATION_TEXT"));
    tap(windowButtonCentre(1));
    step(2);
    EXPECT_EQ(service_->calls.back(), "acceptInvitation m1");
}

// A lost connection is a lasting state, so its notice does not fade like a passing one and is
// replaced when the connection returns.
TEST_F(OnlineWayInTest, ConnectionLossStaysUntilTheServerIsBack) {
    openPageWithPlayer();
    listener().connectionChanged(false);
    advance(10.0);
    EXPECT_EQ(menu().matchNotice()->getString(), text("CONNECTION_LOST"));
    EXPECT_TRUE(menu().matchNotice()->isVisible());
    listener().connectionChanged(true);
    step();
    EXPECT_EQ(menu().matchNotice()->getString(), text("CONNECTION_BACK"));
    // An unknown reason still says something went wrong, in the player's language.
    listener().requestFailed("SOMETHING_NEW");
    step();
    EXPECT_EQ(menu().matchNotice()->getString(), text("REQUEST_FAILED"));
}

// given is what a player might paste or a link might hold; an empty code means that no valid one
// was found in it.
struct CodeCase {
    const char* name;
    const char* given;
    const char* code;
};

// Needs no menu or service, since the function works on the text alone, hence the plain gtest base
// class.
class InvitationCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(InvitationCodeTest, CodeIsTakenFromACodeOrALink) {
    EXPECT_EQ(OnlineMatchEvents::invitationCodeOf(GetParam().given), GetParam().code);
}

// A code has ten characters, so the nine of TooShort fail. ZeroAndOne has the right length but
// digits that codes do not use. In a link the code ends at the & or # that follows it, and small
// letters are made capitals.
INSTANTIATE_TEST_SUITE_P(
    Codes, InvitationCodeTest,
    ::testing::Values(CodeCase{"Code", "K7QM2XW9PA", "K7QM2XW9PA"},
                      CodeCase{"LowerCase", "k7qm2xw9pa", "K7QM2XW9PA"},
                      CodeCase{"Link", "http://127.0.0.1:8080/?invite=K7QM2XW9PA", "K7QM2XW9PA"},
                      CodeCase{"LinkWithMore", "/?invite=K7QM2XW9PA&x=1#top", "K7QM2XW9PA"},
                      CodeCase{"TooShort", "K7QM2XW9P", ""},
                      CodeCase{"ZeroAndOne", "K7QM2XW901", ""},
                      CodeCase{"PathInjection", "../../etc/pa", ""}, CodeCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<CodeCase>& param) { return std::string(param.param.name); });

}  // namespace
