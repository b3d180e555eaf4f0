// The browser's picture and type backends (stb) held to the desktop's (SDL) on the shipped
// pictures, fonts and texts: the same pixels from every picture, the same measures and
// near-identical pictures of every text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/SdlFontRasterizer.h"
#include "engine/backend/sdl/SdlImageCodec.h"
#include "engine/backend/stb/StbFontRasterizer.h"
#include "engine/backend/stb/StbImageCodec.h"
#include "tests/assets/FontMapFile.h"
#include "tests/assets/StringTableFile.h"

namespace fs = std::filesystem;
using reversi::assets_check::FontMapFile;
using reversi::assets_check::StringTableFile;

namespace {

const fs::path kResources = REVERSI_RESOURCES_DIR;

// Compares the extension exactly, so a file ending in ".PNG" is passed over.
std::vector<std::string> shippedPictures() {
    std::vector<std::string> pictures;
    for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            pictures.push_back(entry.path().string());
        }
    }
    // Directory iteration has no fixed order; sorting makes every run visit the pictures in the
    // same sequence and makes front() the same picture each time.
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

// Every line of every text of both languages.
std::vector<std::string> gameTexts() {
    std::vector<std::string> texts;
    for (const char* language : {"en", "ru"}) {
        const StringTableFile table = StringTableFile::read(kResources / "strings" / language);
        for (const auto& [key, text] : table.texts) {
            for (const std::string& line : reversi::assets_check::linesOf(text)) {
                // A blank line between two paragraphs is dropped because renderLine refuses an
                // empty line, and the drawing test asserts that every text here renders. Nothing
                // removes duplicates: a line found under two keys is tested twice.
                if (!line.empty()) {
                    texts.push_back(line);
                }
            }
        }
    }
    return texts;
}

// Takes the file behind each name in the font map; if two names share a file, that file is listed
// and tested once for each name.
std::vector<std::string> gameFonts() {
    std::vector<std::string> fonts;
    for (const auto& [name, relative] : FontMapFile::read(kResources / "fonts.map").paths) {
        fonts.push_back((kResources / relative).string());
    }
    return fonts;
}

// The measuring and drawing tests run every text in every font at each of these sizes, so one more
// entry adds a full pass over fonts and texts to both.
constexpr int kSizes[] = {12, 17, 24, 32, 48};

TEST(StbImageCodec, DecodesEveryShippedPictureToTheSamePixelsAsSdl) {
    engine::SdlImageCodec sdl;
    engine::StbImageCodec stb;
    const std::vector<std::string> pictures = shippedPictures();
    // Guards against a wrong or empty resources folder, where the loop below would compare nothing
    // and still pass.
    ASSERT_GE(pictures.size(), 5u);
    for (const std::string& picture : pictures) {
        engine::Image expected;
        engine::Image decoded;
        std::string error;
        ASSERT_TRUE(sdl.load(picture, expected, error)) << picture << ": " << error;
        ASSERT_TRUE(stb.load(picture, decoded, error)) << picture << ": " << error;
        EXPECT_EQ(decoded.width, expected.width) << picture;
        EXPECT_EQ(decoded.height, expected.height) << picture;
        // Compared inside EXPECT_TRUE so that a mismatch reports the picture's path instead of
        // printing pixel values.
        EXPECT_TRUE(decoded.pixels == expected.pixels) << picture;
    }
}

// Saves a synthetic picture with the stb codec and loads it through both codecs, then checks the
// two ways a save can fail. The sides differ, 37 by 11, so swapped dimensions would show in the
// width check.
TEST(StbImageCodec, WritesPngsThatBothCodecsReadBackExactly) {
    engine::Image image(37, 11);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Each channel follows its own formula, so mixed-up channels or rows change the
            // result. Red reaches 36 * 7 = 252 and green 10 * 23 = 230, while blue wraps: 36 * 10
            // = 360 is stored as 104. Alpha runs from 255 down to 147, so colours must also
            // survive next to partial transparency.
            image.setPixel(x, y, engine::Color4B(static_cast<std::uint8_t>(x * 7),
                                                 static_cast<std::uint8_t>(y * 23),
                                                 static_cast<std::uint8_t>(x * y),
                                                 static_cast<std::uint8_t>(255 - x * 3)));
        }
    }
    const std::string path = (fs::path(testing::TempDir()) / "stb_written.png").string();
    engine::StbImageCodec stb;
    engine::SdlImageCodec sdl;
    std::string error;
    ASSERT_TRUE(stb.savePng(image, path, error)) << error;
    // The casts give both elements one type; without them the braced list could not be deduced
    // from two different pointer types.
    for (engine::ImageCodec* codec : {static_cast<engine::ImageCodec*>(&stb),
                                      static_cast<engine::ImageCodec*>(&sdl)}) {
        engine::Image back;
        ASSERT_TRUE(codec->load(path, back, error)) << error;
        EXPECT_EQ(back.width, image.width);
        EXPECT_TRUE(back.pixels == image.pixels);
    }
    // The good file has to go before the next save, or the check that a refused save leaves no
    // file behind would find this one.
    fs::remove(path);
    EXPECT_FALSE(stb.savePng(engine::Image(), path, error));
    EXPECT_FALSE(fs::exists(path));
    // On Linux every write to this device fails as if the disk were full; where it does not exist
    // the check is skipped.
    if (fs::exists("/dev/full")) {
        // The refused save above may have left its reason here, which would satisfy the check for
        // a new one.
        error.clear();
        EXPECT_FALSE(stb.savePng(image, "/dev/full", error)) << "a full disk is a failed write";
        EXPECT_FALSE(error.empty());
    }
}

TEST(StbImageCodec, RefusesWhatIsNoPictureWithAReason) {
    const fs::path folder = testing::TempDir();
    const fs::path text = folder / "stb_not_a_picture.png";
    const fs::path huge = folder / "stb_huge.png";
    { std::ofstream(text) << "this is no picture"; }
    {
        // A PNG head that declares 20000 x 1 pixels: refused before anything is decoded.
        const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I', 'H', 'D', 'R', 0, 0, 0x4e, 0x20, 0, 0, 0, 1, 8, 6,
                                      0, 0, 0, 0, 0, 0, 0};
        // Binary mode keeps the "\r\n" of the signature unchanged. The stream is a temporary, so
        // the file is flushed and closed at the end of this statement, before any load. The width
        // bytes 0x4e 0x20 read as 78 * 256 + 32 = 20000.
        std::ofstream(huge, std::ios::binary)
            .write(reinterpret_cast<const char*>(head), sizeof head);
    }
    engine::StbImageCodec stb;
    // Four different failures: a missing file, text under a picture's extension, an oversized
    // picture and a directory. Image and error are made anew for each, so a reason left by one
    // case cannot pass for the next.
    for (const fs::path& bad : {folder / "stb_absent.png", text, huge, folder}) {
        engine::Image image;
        std::string error;
        EXPECT_FALSE(stb.load(bad.string(), image, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_TRUE(image.empty()) << bad;
    }
}

// The texture cache reads ahead on worker threads while the engine's thread reads too.
TEST(StbImageCodec, ThreadsLoadSideBySide) {
    const std::vector<std::string> pictures = shippedPictures();
    // One codec serves all four workers, so any state it kept between loads would be shared by
    // them.
    engine::StbImageCodec stb;
    // Sized before the threads start, so worker 0 assigns to existing elements and the vector is
    // not reallocated meanwhile.
    std::vector<engine::Image> first(pictures.size());
    std::vector<std::thread> workers;
    // One slot per worker: each thread writes only its own int, which needs no lock.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop goes on changing it; the rest is captured by reference and
        // outlives the threads, which are joined below.
        workers.emplace_back([&, t] {
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                engine::Image image;
                std::string error;
                failures[static_cast<std::size_t>(t)] += stb.load(pictures[i], image, error) ? 0 : 1;
                if (t == 0) {
                    first[i] = std::move(image);
                }
            }
        });
    }
    // After the joins the workers' writes to failures and first are visible here; reading either
    // earlier would be a data race.
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
    engine::Image again;
    std::string error;
    ASSERT_TRUE(stb.load(pictures.front(), again, error));
    EXPECT_TRUE(again.pixels == first.front().pixels);
}

// Line heights agree exactly, widths within a pixel or two, for every text the game shows in
// every face and a range of sizes.
TEST(StbFontRasterizer, MeasuresTheGamesTextsAsSdlDoes) {
    engine::SdlFontRasterizer sdl;
    engine::StbFontRasterizer stb;
    const std::vector<std::string> texts = gameTexts();
    ASSERT_GE(texts.size(), 50u);
    for (const std::string& font : gameFonts()) {
        for (int size : kSizes) {
            // A wrong line height ends the test at once, while width mismatches below are
            // collected so that one run lists them all.
            ASSERT_EQ(stb.lineHeight(font, size), sdl.lineHeight(font, size)) << font << " " << size;
            for (const std::string& text : texts) {
                EXPECT_NEAR(stb.lineWidth(font, size, text), sdl.lineWidth(font, size, text), 2)
                    << font << " " << size << " '" << text << "'";
            }
        }
    }
}

// White glyphs on transparent, of the same size, whose coverage differs from SDL's by at most
// an eighth of the ink in any one label (by about 2 % over all of them).
TEST(StbFontRasterizer, DrawsTheGamesTextsLikeSdl) {
    engine::SdlFontRasterizer sdl;
    engine::StbFontRasterizer stb;
    double differenceSum = 0.0;
    double inkSum = 0.0;
    for (const std::string& font : gameFonts()) {
        for (int size : kSizes) {
            for (const std::string& text : gameTexts()) {
                SCOPED_TRACE(font + " " + std::to_string(size) + " '" + text + "'");
                engine::Image expected;
                engine::Image drawn;
                ASSERT_TRUE(sdl.renderLine(font, size, text, expected));
                ASSERT_TRUE(stb.renderLine(font, size, text, drawn));
                // The pixel loops index SDL's picture with this picture's y, so equal heights must
                // be settled first.
                ASSERT_EQ(drawn.height, expected.height);
                ASSERT_NEAR(drawn.width, expected.width, 2);
                // Measuring and drawing must agree to the pixel within stb itself, whatever the
                // tolerance towards SDL.
                ASSERT_EQ(drawn.width, stb.lineWidth(font, size, text));
                double difference = 0.0;
                double ink = 0.0;
                for (int y = 0; y < drawn.height; ++y) {
                    for (int x = 0; x < drawn.width; ++x) {
                        const engine::Color4B p = drawn.pixel(x, y);
                        // Holds for fully transparent pixels too: the colour stays white and alpha
                        // alone carries the shape.
                        ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255);
                        // The widths may differ by up to two pixels; a column beyond SDL's picture
                        // counts as transparent there.
                        const int theirs = x < expected.width ? expected.pixel(x, y).a : 0;
                        difference += std::abs(p.a - theirs);
                        ink += theirs;
                    }
                }
                // Ink is the sum of SDL's alpha values, so a label with 40000 of it may differ by
                // 5000. A label without ink must match exactly.
                EXPECT_LE(difference, 0.125 * ink);
                differenceSum += difference;
                inkSum += ink;
            }
        }
    }
    // Tighter than the limit for one label: a single small text may stray, but a deviation shared
    // by all of them would show here.
    EXPECT_LE(differenceSum, 0.03 * inkSum);
}

// A long text is cut between two characters (never inside one, in either language) where
// SDL cuts it, give or take one character, and what is left fits.
TEST(StbFontRasterizer, FittingLengthCutsBetweenCharactersWhereSdlDoes) {
    engine::SdlFontRasterizer sdl;
    engine::StbFontRasterizer stb;
    const std::string font = gameFonts().front();
    for (const std::string& text : gameTexts()) {
        const int full = stb.lineWidth(font, 24, text);
        // The widths run from nearly nothing through real cuts to full - 1, which is one pixel
        // short, and on to two widths that hold the whole text.
        for (int maxWidth : {1, 15, full / 3, full / 2, full - 1, full, full + 10}) {
            SCOPED_TRACE("'" + text + "' in " + std::to_string(maxWidth));
            const std::size_t cut = stb.fittingLength(font, 24, text, maxWidth);
            ASSERT_LE(cut, text.size());
            // A UTF-8 continuation byte has the form 10xxxxxx, so a cut in front of one would
            // split a letter. In the bytes D0 94 D0 B0 a cut at 1 meets 94 and fails, while a cut
            // at 2 meets D0 and passes.
            ASSERT_TRUE(cut == text.size() ||
                        (static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80);
            EXPECT_LE(stb.lineWidth(font, 24, text.substr(0, cut)), maxWidth);
            const std::size_t theirs = sdl.fittingLength(font, 24, text, maxWidth);
            // Both are prefixes of the same text, so the bytes the longer one has in addition are
            // exactly where the two backends disagree.
            const std::string shorter = text.substr(0, std::min(cut, theirs));
            const std::string longer = text.substr(0, std::max(cut, theirs));
            std::size_t between = 0;
            for (std::size_t i = shorter.size(); i < longer.size(); ++i) {
                // Counts lead bytes, hence characters and not bytes: cuts at 6 and 8 in two-byte
                // Cyrillic are one character apart and pass, 6 and 10 are two apart and fail.
                between += (static_cast<unsigned char>(longer[i]) & 0xC0) != 0x80 ? 1 : 0;
            }
            EXPECT_LE(between, 1u) << "stb " << cut << " bytes, sdl " << theirs;
        }
    }
}

TEST(StbFontRasterizer, RefusesWhatIsNoFontAndReadsBrokenTextAsSdlDoes) {
    const fs::path notAFont = fs::path(testing::TempDir()) / "stb_not_a_font.otf";
    { std::ofstream(notAFont) << "this is no font at all"; }
    engine::StbFontRasterizer stb;
    const std::string font = gameFonts().front();
    struct Refused {
        std::string path;
        int size;
    };
    // The last two pair a good font with an impossible size, so the size alone must cause the
    // refusal.
    for (const Refused& bad : {Refused{"/nowhere/font.otf", 24}, Refused{notAFont.string(), 24},
                               Refused{font, 0}, Refused{font, 5000}}) {
        std::string error;
        EXPECT_FALSE(stb.canOpen(bad.path, bad.size, error)) << bad.path << " " << bad.size;
        EXPECT_FALSE(error.empty());
        // The measuring call has no error to fill in; a font that cannot be opened shows as height
        // 0.
        EXPECT_EQ(stb.lineHeight(bad.path, bad.size), 0);
        engine::Image image;
        EXPECT_FALSE(stb.renderLine(bad.path, bad.size, "Reversi", image));
    }
    // Cut sequences, stray continuation bytes and overlong lead bytes: one replacement
    // character each, as SDL reads them, and never a read past the text.
    engine::SdlFontRasterizer sdl;
    for (const std::string& broken : {std::string("ab\xD0"), std::string("\x80\x80x"),
                                     std::string("\xF0\x9F\x98"), std::string("Z\xFF\xFEZ")}) {
        // The same two-pixel tolerance as for sound texts, so reading a different number of
        // replacement characters would normally show as a width difference.
        EXPECT_NEAR(stb.lineWidth(font, 24, broken), sdl.lineWidth(font, 24, broken), 2);
        engine::Image image;
        EXPECT_TRUE(stb.renderLine(font, 24, broken, image));
    }
    engine::Image image;
    EXPECT_FALSE(stb.renderLine(font, 24, "", image)) << "an empty line has no picture";
    EXPECT_EQ(stb.lineWidth(font, 24, ""), 0);
    // With no room at all the answer is zero bytes, not one character that would overflow.
    EXPECT_EQ(stb.fittingLength(font, 24, "Reversi", 0), 0u);
}

}  // namespace
