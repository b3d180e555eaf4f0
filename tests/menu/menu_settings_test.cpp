// The settings page behind the gear of the main page: each row changes its setting and shows
// it, the rows take touches only on their page, the theme row leads to the theme page, and
// every row reads clearly in both themes and both languages.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/HostBridge.h"
#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/resources/FileUtils.h"
#include "hosts/desktop/DesktopHost.h"
#include "tests/menu/MenuFixture.h"

namespace {

using Row = SettingsPage::Row;

// A row whose tap switches a stored setting between two values. The getter reads the setting
// through PlatformCalls and the two keys name the texts the page shows, so a test can tell a
// change in storage from a change on screen.
struct SettingRow {
    Row row;
    const char* name;
    bool (*get)();
    // The value texts' keys before and after a tap on a fresh install.
    const char* shownKey;
    const char* changedKey;
};

// The theme row is left out because its tap opens another page instead of changing a value in
// place. The test of a single row also walks this list to see that the other three rows kept their
// first texts.
const SettingRow settingRows[] = {
    {Row::sound, "Sound", PlatformCalls::isSoundOn, "SETTING_ON", "SETTING_OFF"},
    {Row::pace, "Pace", PlatformCalls::isFastPace, "PACE_NORMAL", "PACE_FAST"},
    {Row::hints, "Hints", PlatformCalls::areMoveHintsShown, "SETTING_ON", "SETTING_OFF"},
    {Row::lastMoveMark, "LastMoveMark", PlatformCalls::isLastMoveMarkShown, "SETTING_ON",
     "SETTING_OFF"},
};

struct RowCase {
    SettingRow setting;
    MenuFixture::Theme theme;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// RowCase. Without it a failing case would be described by the raw bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.setting.name << (c.theme == MenuFixture::Theme::classic ? " classic" : " modern");
}

// MenuFixture is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class SettingsRows : public MenuFixture, public testing::WithParamInterface<RowCase> {};

TEST_P(SettingsRows, ATapChangesTheStoredSettingAndItsShownValueAndASecondTapBringsItBack) {
    const RowCase& c = GetParam();
    openSettingsPage(c.theme);
    SettingsPage& page = *menu().settingsPage();
    // Only the change and the return are compared with this value. Which way the setting goes is
    // pinned by the texts: the pace row, for instance, must go from PACE_NORMAL to PACE_FAST.
    const bool before = c.setting.get();
    // Sounds from opening the page are dropped here, so the count of one further down covers the
    // tap on the row alone.
    takeSounds();
    EXPECT_EQ(page.valueLabel(c.setting.row)->getString(),
              Localization::getString(c.setting.shownKey));

    tapNode(page.rowButton(c.setting.row));
    advance(0.1);
    EXPECT_NE(c.setting.get(), before);
    EXPECT_EQ(page.valueLabel(c.setting.row)->getString(),
              Localization::getString(c.setting.changedKey));
    EXPECT_EQ(count(takeSounds(), c.theme == Theme::classic ? "classic_tap.mp3" : "ios7_tap.mp3"),
              1);
    EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_settings) << "the page stays";
    for (const SettingRow& other : settingRows) {
        if (other.row != c.setting.row) {
            EXPECT_EQ(page.valueLabel(other.row)->getString(),
                      Localization::getString(other.shownKey))
                << other.name << " stays as it was";
        }
    }

    tapNode(page.rowButton(c.setting.row));
    advance(0.1);
    EXPECT_EQ(c.setting.get(), before);
    EXPECT_EQ(page.valueLabel(c.setting.row)->getString(),
              Localization::getString(c.setting.shownKey));
}

// Four settings in two themes make eight cases. Each case holds its own copy of the setting, whose
// text pointers refer to string literals and so stay valid for the whole run.
std::vector<RowCase> everyRowInBothThemes() {
    std::vector<RowCase> cases;
    for (const SettingRow& setting : settingRows) {
        cases.push_back({setting, MenuFixture::Theme::modern});
        cases.push_back({setting, MenuFixture::Theme::classic});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRow, SettingsRows, testing::ValuesIn(everyRowInBothThemes()),
                         [](const testing::TestParamInfo<RowCase>& row) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores, so the text of PrintTo, which has a space in it, would
                             // not do. The last-move row in the classic theme becomes
                             // LastMoveMarkClassic.
                             return std::string(row.param.setting.name) +
                                    (row.param.theme == MenuFixture::Theme::classic ? "Classic"
                                                                                    : "Modern");
                         });

class SettingsPageTest : public MenuFixture {
  protected:
    // The loop ends at the first row that takes touches, so false means that at least one row is
    // awake, not that all are. The cast needs the Row values to run from 0 to rowCount - 1 without
    // gaps.
    bool everyRowResting() const {
        for (std::size_t i = 0; i < SettingsPage::rowCount; ++i) {
            if (!menu().settingsPage()->rowButton(static_cast<Row>(i))->isDisabled()) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(SettingsPageTest, OffTheirPageTheRowsTakeNoTouch) {
    for (const Theme theme : {Theme::modern, Theme::classic}) {
        SCOPED_TRACE(theme == Theme::classic ? "classic" : "modern");
        // The rows lie under the main page's items and the theme page's pictures.
        showMainPage(theme);
        EXPECT_TRUE(everyRowResting());
        openThemePage(theme);
        EXPECT_TRUE(everyRowResting());
        openSettingsPage(theme);
        EXPECT_FALSE(everyRowResting());
        // Leaving the page rests them at once.
        tapNode(menu().backButton());
        // Two frames give the button's callback time to run but are far fewer than the page change
        // needs. The rows must therefore be disabled when the change starts, not when it ends.
        step(2);
        EXPECT_TRUE(everyRowResting());
        advance(0.7);
        ASSERT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
        EXPECT_TRUE(everyRowResting());
        EXPECT_EQ(menu().settingsButton()->getOpacity(), 255) << "the gear is back";
        EXPECT_EQ(menu().settingsButton()->getColor(), engine::Color3B::white())
            << "no longer darkened by the press that opened the page";
        EXPECT_FALSE(menu().settingsButton()->isDisabled());
        EXPECT_EQ(menu().settingsPage()->valueLabel(Row::sound)->getOpacity(), 0);
    }
}

TEST_F(SettingsPageTest, ARowNameLeftRedByAPressIsBlackWhenThePageShowsAgain) {
    openSettingsPage(Theme::modern);
    engine::Label* name = menu().settingsPage()->nameLabel(Row::pace);
    tapNode(menu().settingsPage()->rowButton(Row::pace));
    // Read straight after the tap, while the press still colours the name. This proves that the
    // name really was red before the page is left, without which the check for black at the end
    // would mean little.
    EXPECT_EQ(name->getColor(), engine::Color3B::red());
    // Away from the page before the name turns black again.
    tapNode(menu().backButton());
    advance(1.0);
    tapNode(menu().settingsButton());
    advance(0.7);
    EXPECT_EQ(name->getColor(), engine::Color3B::black());
    EXPECT_EQ(name->getOpacity(), 255);
}

TEST_F(SettingsPageTest, TheNextThemeBuildLetsThePageAndItsRowsGo) {
    for (const Theme theme : {Theme::modern, Theme::classic}) {
        SCOPED_TRACE(theme == Theme::classic ? "classic" : "modern");
        openSettingsPage(theme);
        // Pressed once, so that every callback of the row has run.
        tapNode(menu().settingsPage()->rowButton(Row::pace));
        tapNode(menu().settingsPage()->rowButton(Row::pace));
        // Delayed effects of the two presses get time to end before the references are counted.
        advance(0.6);
        // These three references keep the objects alive through the next theme build, so that
        // their counts can still be read after the menu has dropped them.
        const engine::RefPtr<SettingsPage> page(menu().settingsPage());
        const engine::RefPtr<TouchableSprite> row(page->rowButton(Row::pace));
        const engine::RefPtr<TouchableSprite> gear(menu().settingsButton());
        showMainPage(theme == Theme::classic ? Theme::modern : Theme::classic);
        // A callback that held the page strongly would show up here as a count of 2, and the page
        // would then outlive every theme change.
        EXPECT_EQ(page->referenceCount(), 1) << "held only here";
        // The page is still alive through the reference above, so it still holds its row twice:
        // once in its own rows and once as a child node. With the local reference that makes 3.
        // The gear has no such holder left and comes down to 1.
        EXPECT_EQ(row->referenceCount(), 3) << "held only here and by its page (a row, a child)";
        EXPECT_EQ(gear->referenceCount(), 1) << "held only here";
    }
}

TEST_F(SettingsPageTest, OnTheModernPageTheHiddenItemsRest) {
    openSettingsPage(Theme::modern);
    // The hidden fourth item would start a lesson from the main page and go back from the
    // theme page; its touch area reaches below the last row, where here it does nothing.
    tap(item(3) - engine::Vec2(0, 60));
    // A lesson would open about 0.35 s after its tap, so 0.7 s is long enough for a wrongly
    // started one to be seen.
    advance(0.7);
    EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_settings);
    EXPECT_FALSE(gameShown());
}

TEST_F(SettingsPageTest, TheThemeRowOpensTheThemePageWithTheBackControlWhereItStands) {
    for (const Theme theme : {Theme::modern, Theme::classic}) {
        SCOPED_TRACE(theme == Theme::classic ? "classic" : "modern");
        openSettingsPage(theme);
        // Taken as a place on the screen before the tap, so the comparison during the change holds
        // whichever node is the parent of the back control.
        const engine::Vec2 back = centreOf(menu().backButton());
        EXPECT_EQ(menu().titleLabel()->getString(), Localization::getString("SETTINGS_TITLE"));
        EXPECT_EQ(
            menu().settingsPage()->valueLabel(Row::theme)->getString(),
            Localization::getString(theme == Theme::classic ? "CLASSIC_THEME" : "MODERN_THEME"));
        tapNode(menu().settingsPage()->rowButton(Row::theme));
        // This stops in the middle of the page change, where a back control that slid or faded out
        // and in again would be caught. The later 0.4 s completes the 0.7 s that a page change is
        // given.
        advance(0.3);
        EXPECT_EQ(centreOf(menu().backButton()), back) << "it stays during the change";
        EXPECT_EQ(menu().backLabel()->getOpacity(), 255);
        advance(0.4);
        EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_themes);
        EXPECT_EQ(menu().titleLabel()->getString(), Localization::getString("EXTRAS_BUTTON_1"));
        EXPECT_EQ(menu().classicThemeButton()->getOpacity(), 255);
        EXPECT_EQ(menu().settingsPage()->valueLabel(Row::theme)->getOpacity(), 0);
        EXPECT_FALSE(menu().settingsPage()->isEnabled());
        tapNode(menu().backButton());
        advance(0.7);
        // Back from the theme page leads straight to the main page, not to the settings page it
        // was opened from.
        EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
        EXPECT_EQ(menu().classicThemeButton()->getOpacity(), 0);
    }
}

TEST_F(SettingsPageTest, EveryRowNameStandsClearOfItsValueInBothLanguagesAndThemes) {
    for (const auto language :
         {LanguageChoice::Language::english, LanguageChoice::Language::russian}) {
        // The host has to be in place before the page is opened, since the labels get their texts
        // when the theme build makes them. Installing it later would leave the texts of the
        // previous language on the page.
        HostBridge::install(
            DesktopHost::create(engine::FileUtils::defaultResourcesFolder(), language));
        for (const Theme theme : {Theme::modern, Theme::classic}) {
            // A theme build makes the page afresh in the host's language.
            openSettingsPage(theme);
            const SettingsPage& page = *menu().settingsPage();
            for (std::size_t i = 0; i < SettingsPage::rowCount; ++i) {
                const Row row = static_cast<Row>(i);
                const engine::Rect name = page.nameLabel(row)->getBoundingBox();
                // In the classic theme the value stands inside a button that is wider than its
                // text, so the name has to keep clear of the button's edge. In the modern theme
                // the text itself is the limit.
                const engine::Rect value = theme == Theme::classic
                                               ? page.rowButton(row)->getBoundingBox()
                                               : page.valueLabel(row)->getBoundingBox();
                SCOPED_TRACE(page.nameLabel(row)->getString());
                EXPECT_LT(name.getMaxX(), value.getMinX());
                EXPECT_GT(name.getMinX(), 0.0f);
                EXPECT_LT(value.getMaxX(), 640.0f);
                if (theme == Theme::classic) {
                    // Only the widths are compared here; where the text sits within the button is
                    // not checked.
                    EXPECT_LT(page.valueLabel(row)->getBoundingBox().size.width, value.size.width)
                        << "the value fits its button";
                }
            }
        }
    }
}

}  // namespace
