// The English and Russian string tables: well formed, the same keys in both, a real text for
// every key the game asks for, and every text short enough for the label that shows it.

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/assets/FontShelf.h"
#include "tests/assets/StringTableFile.h"

namespace {

namespace fs = std::filesystem;
using reversi::assets_check::FontShelf;
using reversi::assets_check::linesOf;
using reversi::assets_check::readKeyList;
using reversi::assets_check::StringTableFile;

const fs::path kResources = REVERSI_RESOURCES_DIR;
const fs::path kStringSources = fs::path(REVERSI_ASSETS_SOURCE_DIR) / "strings";
constexpr const char* kLanguages[] = {"en", "ru"};

StringTableFile tableOf(const char* language) {
    return StringTableFile::read(kResources / "strings" / language);
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        out += "\n  " + item;
    }
    return out;
}

TEST(StringTables, AreWellFormedInEveryLanguage) {
    for (const char* language : kLanguages) {
        const StringTableFile table = tableOf(language);
        EXPECT_TRUE(table.problems.empty()) << language << ":" << joined(table.problems);
        EXPECT_FALSE(table.texts.empty()) << language;
    }
}

TEST(StringTables, HoldTheSameKeys) {
    const StringTableFile english = tableOf("en");
    const StringTableFile russian = tableOf("ru");
    std::vector<std::string> onlyEnglish;
    std::vector<std::string> onlyRussian;
    for (const auto& [key, text] : english.texts) {
        if (!russian.texts.contains(key)) {
            onlyEnglish.push_back(key);
        }
    }
    for (const auto& [key, text] : russian.texts) {
        if (!english.texts.contains(key)) {
            onlyRussian.push_back(key);
        }
    }
    EXPECT_TRUE(onlyEnglish.empty()) << "missing in ru:" << joined(onlyEnglish);
    EXPECT_TRUE(onlyRussian.empty()) << "missing in en:" << joined(onlyRussian);
}

TEST(StringTables, HaveATextForEveryKeyTheGameAsksFor) {
    const std::vector<std::string> required = readKeyList(kStringSources / "required_keys.txt");
    ASSERT_FALSE(required.empty());
    for (const char* language : kLanguages) {
        const StringTableFile table = tableOf(language);
        std::vector<std::string> missing;
        for (const std::string& key : required) {
            if (!table.texts.contains(key)) {
                missing.push_back(key);
            }
        }
        EXPECT_TRUE(missing.empty()) << language << " lacks:" << joined(missing);
    }
}

// A text is shown as it is: an empty one leaves a blank label, and a "%" would reach the
// screen literally (the game never fills a text in as a format).
TEST(StringTables, EveryTextIsNonEmptyAndFreeOfFormatDirectives) {
    for (const char* language : kLanguages) {
        for (const auto& [key, text] : tableOf(language).texts) {
            SCOPED_TRACE(std::string(language) + " " + key);
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find('%'), std::string::npos) << text;
            EXPECT_FALSE(text.starts_with('\n') || text.ends_with('\n')) << "stray line feed";
        }
    }
}

TEST(StringTables, RussianTextsAreTranslated) {
    // Only these may stay in Latin letters: a language code and file names.
    const std::set<std::string> latinAllowed = {"LANGUAGE_ISO", "DEFAULT_CLASSIC",
                                                "DEFAULT_MODERN"};
    for (const auto& [key, text] : tableOf("ru").texts) {
        if (latinAllowed.contains(key)) {
            continue;
        }
        const bool hasLatin = std::any_of(text.begin(), text.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
        EXPECT_FALSE(hasLatin) << key << " = " << text;
    }
}

TEST(StringTables, NameTheirLanguageAndTheSplashPictures) {
    const StringTableFile english = tableOf("en");
    const StringTableFile russian = tableOf("ru");
    // The game compares these exactly, case included.
    EXPECT_EQ(english.texts.at("LANGUAGE_ISO"), "EN");
    EXPECT_EQ(russian.texts.at("LANGUAGE_ISO"), "RU");
    for (const StringTableFile* table : {&english, &russian}) {
        for (const char* key : {"DEFAULT_CLASSIC", "DEFAULT_MODERN"}) {
            const std::string file = table->texts.at(key);
            // A bare picture name found in the resources folder, never a path.
            EXPECT_EQ(file.find_first_of("/\\"), std::string::npos) << key << " = " << file;
            EXPECT_TRUE(file.ends_with(".png")) << key << " = " << file;
        }
    }
    EXPECT_EQ(english.texts.at("DEFAULT_CLASSIC"), "default_classic.png");
    EXPECT_EQ(english.texts.at("DEFAULT_MODERN"), "default_modern.png");
}

// --- Fitting the labels -------------------------------------------------------------------
//
// Widths in design points, for the narrowest design width (640). A text is written as a
// template: {KEY} stands for the text of KEY, the rest is taken as it is, which is how the
// game joins texts with names, counts and marks.

constexpr double kScreen = 600;        // a title across the screen, with a margin
constexpr double kBigButton = 340;     // the 380-point menu buttons, with a margin
constexpr double kWindowLine = 460;    // a title or a line of text inside a message window
constexpr double kWindowButton = 230;  // each of two window buttons, 250 points apart
constexpr double kPlayerName = 170;    // the names under the avatars, centred 94 from the edge
constexpr double kPanelCaption = 172;  // the menu caption of the game screen, centred 90 in
constexpr double kPanelUndo = 300;     // the undo caption, right-aligned at the other side
constexpr double kTileTitle = 255;     // a match tile's title followed by the two counts
constexpr double kTileLine = 440;      // a match tile's title or status line on its own
constexpr double kDeleteButton = 150;  // the delete button that slides in over a tile

// Fonts by the names the game uses.
constexpr const char* kThin = "HelveticaNeueUltraLight.ttf";
constexpr const char* kLight = "HelveticaNeueLight.ttf";
constexpr const char* kRegular = "HelveticaNeue.ttf";
constexpr const char* kBold = "HelveticaNeueBold.ttf";

struct LabelFit {
    const char* text;  // template
    const char* font;
    double size;
    double maxWidth;
    int maxLines;
};

// A long name the match service may give (17 characters and the "..." of a cut name), and
// a name of common length for the narrow tile lines.
#define LONG_NAME "Alexandra Petrova..."
#define NAME "Alexandra"

constexpr LabelFit kLabels[] = {
    // Main menu: title, item buttons (modern thin type, classic bold type on a button).
    {"{GAME_NAME}", kThin, 120, kScreen, 1},
    {"{GAME_NAME}", kBold, 120, kScreen, 1},
    {"{MENU_BUTTON_1}", kBold, 48, kBigButton, 1},
    {"{MENU_BUTTON_2}", kBold, 48, kBigButton, 1},
    {"{MENU_BUTTON_3}", kBold, 48, kBigButton, 1},
    {"{MENU_BUTTON_4}", kBold, 48, kBigButton, 1},
    {"{MENU_BUTTON_1}", kThin, 60, kScreen, 1},
    {"{MENU_BUTTON_2}", kThin, 60, kScreen, 1},
    {"{MENU_BUTTON_3}", kThin, 60, kScreen, 1},
    {"{MENU_BUTTON_4}", kThin, 60, kScreen, 1},
    // Page titles: the theme page and the match list page.
    {"{EXTRAS_BUTTON_1}", kThin, 120, kScreen, 1},
    {"{EXTRAS_BUTTON_1}", kBold, 110, kScreen, 1},
    {"{MATCHES_TITLE}", kThin, 100, kScreen, 1},
    {"{MATCHES_TITLE}", kBold, 90, kScreen, 1},
    // Back control (on the big button in the classic theme) and the theme captions.
    {"{EXTRAS_BUTTON_5}", kBold, 48, kBigButton, 1},
    {"{CLASSIC_THEME}", kThin, 48, kWindowLine, 1},
    {"{MODERN_THEME}", kThin, 48, kWindowLine, 1},
    {"{CLASSIC_THEME}", kBold, 36, kWindowLine, 1},
    {"{MODERN_THEME}", kBold, 36, kWindowLine, 1},

    // Game screen panel.
    {"{EXTRAS_BUTTON_5}", kThin, 60, kPanelCaption, 1},
    {"{EXTRAS_BUTTON_5}", kBold, 48, kPanelCaption, 1},
    {"{UNDO}", kThin, 60, kPanelUndo, 1},
    {"{UNDO}", kBold, 48, kPanelUndo, 1},
    {"{MY_NAME}", kLight, 24, kPlayerName, 1},
    {"{ANON_NAME}", kLight, 24, kPlayerName, 1},
    {"{CPU_NAME}", kLight, 24, kPlayerName, 1},
    {"{PROFY_NAME}", kLight, 24, kPlayerName, 1},
    {"{PLAYER1_NAME}", kLight, 24, kPlayerName, 1},
    {"{PLAYER2_NAME}", kLight, 24, kPlayerName, 1},
    {"{ANON_NAME}", kBold, 22, kPlayerName, 1},
    {"{CPU_NAME}", kBold, 22, kPlayerName, 1},
    {"{PLAYER1_NAME}", kBold, 22, kPlayerName, 1},

    // Message windows: titles (bold 34, the result titles bold 48), three lines of text at
    // most, and the button captions.
    {"{CHOOSE_TITLE}", kBold, 34, kWindowLine, 1},
    {"{WARNING}", kBold, 48, kWindowLine, 1},
    {"{ONE_PLAYER_GAME_TITLE}", kBold, 34, kWindowLine, 1},
    {"{TWO_PLAYERS_GAME_TITLE}", kBold, 34, kWindowLine, 1},
    {"{PROFY_PLAYER_GAME_TITLE}", kBold, 34, kWindowLine, 1},
    {"{INVITATION_TITLE}", kBold, 34, kWindowLine, 1},
    {"{QUIT_GAME_TITLE}", kBold, 34, kWindowLine, 1},
    {"{REMOVE_GAME_TITLE}", kBold, 34, kWindowLine, 1},
    {"{CONGRATULATION}", kBold, 34, kWindowLine, 1},
    {"{EXTRAS_BUTTON_4}", kThin, 72, kWindowLine, 1},
    {"{EXTRAS_BUTTON_4}", kBold, 48, kWindowLine, 1},
    {"{YOU_WIN}!", kBold, 48, kWindowLine, 1},
    {"{YOU_LOSE}!", kBold, 48, kWindowLine, 1},
    {"{CPU_DRAW}!", kBold, 48, kWindowLine, 1},
    {"{YOU_DRAW}!", kBold, 48, kWindowLine, 1},
    {"{YOU_QUIT}!", kBold, 48, kWindowLine, 1},
    {"{TIME_IS_UP}!", kBold, 48, kWindowLine, 1},
    {"{DECLINED_TITLE}!", kBold, 48, kWindowLine, 1},
    {"{CURRENT_SCORE}", kBold, 48, kWindowLine, 1},
    {"{PLAYER1_NAME} {CPU_WIN}", kBold, 48, kWindowLine, 1},
    {"{PLAYER2_NAME} {CPU_WIN}", kBold, 48, kWindowLine, 1},
    {"{CHOOSE_TEXT}", kLight, 30, kWindowLine, 3},
    {"{CHOOSE_TEXT}", kRegular, 30, kWindowLine, 3},
    {"{NO_TURNS}", kRegular, 30, kWindowLine, 3},
    {"{OPPONENT_QUIT}", kRegular, 30, kWindowLine, 3},
    {"{NEW_GAME_OR_OLD}", kRegular, 30, kWindowLine, 3},
    {"{END_LESSON_TEXT}", kRegular, 30, kWindowLine, 3},
    {"{ARE_YOU_SURE}", kRegular, 30, kWindowLine, 3},
    {"{SHARE_TEXT}", kRegular, 30, kWindowLine, 3},
    {LONG_NAME " {INVITATION_TEXT}", kRegular, 30, kWindowLine, 3},
    {"{CHOOSE_RED}", kRegular, 34, kWindowButton, 1},
    {"{CHOOSE_WHITE}", kBold, 34, kWindowButton, 1},
    {"{CHOOSE_BLACK}", kBold, 34, kWindowButton, 1},
    {"{OK_BUTTON}", kBold, 34, kWindowButton, 1},
    {"{MENU_BUTTON}", kBold, 34, kWindowButton, 1},
    {"{NEW_GAME}", kBold, 34, kWindowButton, 1},
    {"{REVENGE}", kBold, 34, kWindowButton, 1},
    {"{CONTINUE_BUTTON}", kBold, 34, kWindowButton, 1},
    {"{REPEAT_BUTTON}", kBold, 34, kWindowButton, 1},
    {"{ACCEPT_BUTTON}", kBold, 34, kWindowButton, 1},
    {"{DECLINE_BUTTON}", kBold, 34, kWindowButton, 1},
    {"{YES_BUTTON}", kBold, 34, kWindowButton, 1},
    {"{NO_BUTTON}", kBold, 34, kWindowButton, 1},
    {"{CLOSE_BUTTON}", kBold, 34, kWindowButton, 1},

    // Lesson hints under the board: the first line sits just below it, so the hints for the
    // player have room for three lines and the big computer-turn hint for two.
    {"{LESSON_TEXT_1}", kLight, 30, kScreen, 3},
    {"{LESSON_TEXT_1}", kBold, 30, kScreen, 3},
    {"{LESSON_TEXT_2}", kLight, 26.8, kScreen, 3},
    {"{LESSON_TEXT_2}", kRegular, 25.8, kScreen, 3},
    {"{LESSON_TEXT_3}", kLight, 30, kScreen, 2},
    {"{LESSON_TEXT_3}", kBold, 40, kScreen, 2},

    // Match list tiles and the delete button.
    {"{NEW_GAME}", kBold, 48, kTileLine, 1},
    {"{NEW_GAME}", kThin, 60, kTileLine, 1},
    {"{GAME_OVER}", kThin, 60, kTileLine, 1},
    {"{GAME_OVER}", kRegular, 48, kTileLine, 1},
    {"{INVITATION_TITLE}", kRegular, 48, kTileLine, 1},
    {"{DECLINED_TITLE}", kRegular, 48, kTileLine, 1},
    {"{SCORE}", kThin, 60, kTileTitle, 1},
    {"{SCORE}", kRegular, 48, kTileTitle, 1},
    {"{AUTO_MATCH}", kThin, 60, kTileTitle, 1},
    {"{AUTO_MATCH}", kRegular, 48, kTileTitle, 1},
    {"{YOU_WIN} 40 > 24 " NAME, kBold, 24, kTileLine, 1},
    {"{YOU_LOSE} 24 < 40 " NAME, kBold, 24, kTileLine, 1},
    {"{YOU_DRAW} 32 = 32 " NAME, kBold, 24, kTileLine, 1},
    {"{YOU_QUIT} 24 < 40 " NAME, kBold, 24, kTileLine, 1},
    {"{TIME_IS_UP} 24 < 40 " NAME, kBold, 24, kTileLine, 1},
    {"{UNKNOWN} 24 < 40 " NAME, kBold, 24, kTileLine, 1},
    {"{THEIR_TURN} (" NAME ")", kBold, 24, kTileLine, 1},
    {"{INVITATION_MESSAGE}", kBold, 24, kTileLine, 1},
    {"{YOUR_TURN}", kBold, 24, kTileLine, 1},
    {"{DELETE_BUTTON}", kRegular, 37, kDeleteButton, 1},
    {"{QUIT_BUTTON}", kRegular, 37, kDeleteButton, 1},
};

#undef LONG_NAME
#undef NAME

// Fills in a template; an unknown key is reported and leaves the template unfilled.
bool fill(const std::string& pattern, const StringTableFile& table, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '{') {
            out += pattern[i++];
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        const auto found = table.texts.find(pattern.substr(i + 1, close - i - 1));
        if (close == std::string::npos || found == table.texts.end()) {
            return false;
        }
        out += found->second;
        i = close + 1;
    }
    return true;
}

TEST(StringTables, EveryTextFitsItsLabel) {
    FontShelf shelf(kResources);
    for (const char* language : kLanguages) {
        const StringTableFile table = tableOf(language);
        for (const LabelFit& label : kLabels) {
            SCOPED_TRACE(std::string(language) + " " + label.text + " in " + label.font + " " +
                         std::to_string(label.size));
            std::string text;
            ASSERT_TRUE(fill(label.text, table, text)) << "unknown key";
            TTF_Font* font = shelf.font(label.font, label.size);
            ASSERT_NE(font, nullptr) << TTF_GetError();
            const std::vector<std::string> lines = linesOf(text);
            EXPECT_LE(static_cast<int>(lines.size()), label.maxLines) << text;
            for (const std::string& line : lines) {
                int width = 0;
                int height = 0;
                ASSERT_EQ(TTF_SizeUTF8(font, line.c_str(), &width, &height), 0) << TTF_GetError();
                EXPECT_LE(width, label.maxWidth) << "\"" << line << "\"";
            }
        }
    }
}

}  // namespace
