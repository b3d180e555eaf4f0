// Every screen from a fresh installation by taps alone, in both themes, and the settings page's
// settings: what each changes, that it stays set across a restart, and the same settings given
// on the command line.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/support/E2eTest.h"

namespace {

// The menu's pages and modes as the state names them.
constexpr int mainPage = 0;
constexpr int themePage = 3;
constexpr int settingsPage = 4;
constexpr int modern = 0;
constexpr int classic = 1;

class Navigation : public E2eTest {
  protected:
    // Taps a control where the state says it stands; it must take taps there.
    void press(const JsonValue& control, const std::string& what) {
        ASSERT_FALSE(control.isNull()) << what << " is missing";
        ASSERT_TRUE(control["enabled"].asBool()) << what << " is switched off";
        session_->tap(static_cast<float>(control["x"].asNumber()),
                      static_cast<float>(control["y"].asNumber()));
    }

    JsonValue pressAndWait(const JsonValue& control, const std::string& what,
                           double seconds = 0.8) {
        press(control, what);
        session_->wait(seconds);
        return session_->state();
    }

    // Every mode of the main page's items opens its game, and the game's Menu comes back.
    void playEveryItemAndComeBack(int skin) {
        const int modes[4] = {1, 2, 4, 3};  // one player, two players, Profy, the lesson
        for (std::size_t n = 0; n < 4; ++n) {
            SCOPED_TRACE("item " + std::to_string(n));
            JsonValue state = session_->state();
            ASSERT_EQ(state["location"].asInt(), mainPage);
            state = pressAndWait(state["menu"]["items"][n], "the item", 1.2);
            ASSERT_EQ(state["scene"].asString(), "game");
            EXPECT_EQ(state["mode"].asInt(), modes[n]);
            EXPECT_EQ(state["skin"].asInt(), skin);
            press(state["game"]["menuButton"], "the game's Menu");
            ASSERT_FALSE(player().waitForScene("menu", 2).isNull());
            session_->wait(0.7);
        }
    }
};

TEST_F(Navigation, AFreshInstallationReachesEveryPageAndModeByTapsInBothThemes) {
    ProgramSession& session = startAtMenu();
    JsonValue state = session.state();
    ASSERT_EQ(state["skin"].asInt(), modern);
    playEveryItemAndComeBack(modern);

    // The gear, the settings page, its theme row and the theme page; the classic picture.
    state = pressAndWait(session.state()["menu"]["gear"], "the modern gear");
    ASSERT_EQ(state["location"].asInt(), settingsPage);
    state = pressAndWait(state["menu"]["settings"][4], "the theme row");
    ASSERT_EQ(state["location"].asInt(), themePage);
    state = pressAndWait(state["menu"]["classicTheme"], "the classic picture");
    ASSERT_EQ(state["skin"].asInt(), classic);
    ASSERT_EQ(state["location"].asInt(), themePage);
    state = pressAndWait(state["menu"]["back"], "the classic theme page's Menu");
    ASSERT_EQ(state["location"].asInt(), mainPage);

    // The same in the classic theme, the lesson included, and its way back to modern.
    playEveryItemAndComeBack(classic);
    state = pressAndWait(session.state()["menu"]["gear"], "the classic gear");
    ASSERT_EQ(state["location"].asInt(), settingsPage);
    state = pressAndWait(state["menu"]["back"], "the settings page's Menu");
    ASSERT_EQ(state["location"].asInt(), mainPage);
    state = pressAndWait(state["menu"]["gear"], "the classic gear again");
    state = pressAndWait(state["menu"]["settings"][4], "the classic theme row");
    ASSERT_EQ(state["location"].asInt(), themePage);
    state = pressAndWait(state["menu"]["modernTheme"], "the modern picture");
    EXPECT_EQ(state["skin"].asInt(), modern);
    state = pressAndWait(state["menu"]["back"], "the modern theme page's Menu");
    EXPECT_EQ(state["location"].asInt(), mainPage);
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

// One setting of the settings page: its row, its name in the state, its value before and after
// a change as the state writes it, and its command-line option.
struct SettingCase {
    std::size_t row;
    const char* key;
    const char* fresh;
    const char* changed;
    const char* option;
    const char* optionValue;
};

void PrintTo(const SettingCase& c, std::ostream* out) {
    *out << c.key;
}

// A setting's value as the state writes it: true, false, or the pace's name.
std::string shown(const JsonValue& value) {
    switch (value.kind()) {
        case JsonValue::Kind::boolean:
            return value.asBool() ? "true" : "false";
        case JsonValue::Kind::string:
            return value.asString();
        default:
            return "not a setting";
    }
}

class Settings : public Navigation, public testing::WithParamInterface<SettingCase> {
  protected:
    ProgramSession& startWith(const std::vector<std::string>& arguments) {
        player_.reset();
        session_.reset();
        ProgramSession::Options options;
        options.dataDir = folder_.path();
        options.extraArguments = arguments;
        session_ = std::make_unique<ProgramSession>(options);
        EXPECT_TRUE(session_->started());
        player_ = std::make_unique<GamePlayer>(*session_, *texts_);
        session_->wait(1.6);
        return *session_;
    }

    // Every other setting still reads as on a fresh installation.
    void expectOthersFresh(const JsonValue& settings) {
        for (const SettingCase& other : cases()) {
            if (std::string(other.key) != GetParam().key) {
                EXPECT_EQ(shown(settings[other.key]), other.fresh) << other.key;
            }
        }
    }

  public:
    static std::vector<SettingCase> cases() {
        return {{0, "sound", "true", "false", "--sound", "off"},
                {1, "pace", "normal", "fast", "--pace", "fast"},
                {2, "hints", "true", "false", "--hints", "off"},
                {3, "lastMoveMark", "true", "false", "--last-move-mark", "off"}};
    }
};

TEST_P(Settings, ATapOnItsRowChangesItAtOnceAndItStaysSetAfterARestart) {
    const SettingCase& c = GetParam();
    ProgramSession& first = startAtMenu();
    JsonValue state = first.state();
    EXPECT_EQ(shown(state["store"]["settings"][c.key]), c.fresh);
    state = pressAndWait(state["menu"]["gear"], "the gear");
    press(state["menu"]["settings"][c.row], c.key);
    first.wait(0.1);
    state = first.state();
    EXPECT_EQ(shown(state["store"]["settings"][c.key]), c.changed);
    expectOthersFresh(state["store"]["settings"]);
    EXPECT_EQ(first.finish(), 0) << first.errors();

    ProgramSession& again = startAtMenu();
    state = again.state();
    EXPECT_EQ(shown(state["store"]["settings"][c.key]), c.changed) << "after the restart";
    expectOthersFresh(state["store"]["settings"]);
    EXPECT_EQ(again.finish(), 0) << again.errors();
}

TEST_P(Settings, ItsOptionStoresItAsTheRowWouldForThisRunAndTheNext) {
    const SettingCase& c = GetParam();
    ProgramSession& first = startWith({c.option, c.optionValue});
    JsonValue state = first.state();
    EXPECT_EQ(shown(state["store"]["settings"][c.key]), c.changed);
    expectOthersFresh(state["store"]["settings"]);
    EXPECT_EQ(first.finish(), 0) << first.errors();

    ProgramSession& again = startWith({});
    EXPECT_EQ(shown(again.state()["store"]["settings"][c.key]), c.changed);
    EXPECT_EQ(again.finish(), 0) << again.errors();
}

INSTANTIATE_TEST_SUITE_P(EverySetting, Settings, testing::ValuesIn(Settings::cases()),
                         [](const testing::TestParamInfo<SettingCase>& setting) {
                             return std::string(setting.param.key);
                         });

TEST_F(Navigation, WithTheSoundOffNothingIsHeardUntilItsRowTurnsItOn) {
    ProgramSession& session = start();
    session.wait(1.6);
    JsonValue state = session.state();
    state = pressAndWait(state["menu"]["gear"], "the gear");
    state = pressAndWait(state["menu"]["settings"][0], "the sound row");
    ASSERT_FALSE(state["store"]["settings"]["sound"].asBool());
    session.ask("sounds");
    // Taps, a game's first moves and its way back are all silent.
    state = pressAndWait(state["menu"]["back"], "the settings page's Menu");
    state = pressAndWait(state["menu"]["items"][1], "two players", 1.2);
    ASSERT_EQ(state["scene"].asString(), "game");
    session.cell(state["game"]["variantArr"][0].asInt());
    session.wait(1.0);
    press(session.state()["game"]["menuButton"], "the game's Menu");
    ASSERT_FALSE(player().waitForScene("menu", 2).isNull());
    session.wait(0.7);
    state = pressAndWait(session.state()["menu"]["gear"], "the gear");
    EXPECT_EQ(session.ask("sounds"), "[]");

    // On again: its own tap is the first sound.
    press(state["menu"]["settings"][0], "the sound row");
    session.wait(0.1);
    EXPECT_NE(session.ask("sounds").find("ios7_tap.mp3"), std::string::npos);
    EXPECT_TRUE(session.state()["store"]["settings"]["sound"].asBool());
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

}  // namespace
