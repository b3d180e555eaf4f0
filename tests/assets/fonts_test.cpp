// The fonts the game asks for by name are shipped with it, resolve to the right Inter weights
// and can draw every character of every text in both languages.

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/assets/FontShelf.h"
#include "tests/assets/StringTableFile.h"

namespace {

namespace fs = std::filesystem;
using reversi::assets_check::decodeUtf8;
using reversi::assets_check::FontShelf;
using reversi::assets_check::StringTableFile;

const fs::path kResources = REVERSI_RESOURCES_DIR;

struct GameFont {
    const char* gameName;
    const char* interStyle;
};

constexpr GameFont kGameFonts[] = {
    {"HelveticaNeue.ttf", "Regular"},
    {"HelveticaNeueBold.ttf", "Bold"},
    {"HelveticaNeueLight.ttf", "Light"},
    {"HelveticaNeueUltraLight.ttf", "Thin"},
};

TEST(Fonts, EveryGameFontNameOpensTheShippedInterWeight) {
    FontShelf shelf(kResources);
    EXPECT_TRUE(shelf.map().problems.empty()) << shelf.map().problems.front();
    for (const GameFont& expected : kGameFonts) {
        SCOPED_TRACE(expected.gameName);
        const auto mapped = shelf.map().paths.find(expected.gameName);
        ASSERT_NE(mapped, shelf.map().paths.end()) << "not in fonts.map";
        // Shipped beside the other assets: a relative path that stays inside the folder.
        const fs::path relative = mapped->second;
        EXPECT_TRUE(relative.is_relative());
        EXPECT_EQ(relative.lexically_normal().string().find(".."), std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(kResources / relative)) << relative;

        TTF_Font* font = shelf.font(expected.gameName, 30);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Inter");
        EXPECT_STREQ(TTF_FontFaceStyleName(font), expected.interStyle);
    }
}

TEST(Fonts, EveryFontDrawsEveryCharacterOfBothLanguages) {
    std::set<char32_t> needed;
    std::vector<char32_t> codePoints;
    for (const char* language : {"en", "ru"}) {
        const StringTableFile table = StringTableFile::read(kResources / "strings" / language);
        ASSERT_FALSE(table.texts.empty()) << language;
        for (const auto& [key, text] : table.texts) {
            ASSERT_TRUE(decodeUtf8(text, codePoints)) << key;
            needed.insert(codePoints.begin(), codePoints.end());
        }
    }
    // The whole Russian alphabet, so that player names and later texts draw too.
    for (char32_t c = U'А'; c <= U'я'; ++c) {
        needed.insert(c);
    }
    needed.insert({U'Ё', U'ё'});
    needed.erase(U'\n');

    FontShelf shelf(kResources);
    for (const GameFont& gameFont : kGameFonts) {
        TTF_Font* font = shelf.font(gameFont.gameName, 30);
        ASSERT_NE(font, nullptr) << gameFont.gameName;
        for (char32_t c : needed) {
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, c))
                << gameFont.gameName << " has no glyph for U+" << std::hex
                << static_cast<unsigned>(c);
        }
    }
}

}  // namespace
