// Checks of the pictures as the build leaves them in the resources folder: every picture the
// game names is there, in its atlas or as its own file, at the size the layouts assume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tools/atlas/AtlasPlist.h"
#include "tools/atlas/Manifest.h"
#include "tools/atlas/Surface.h"

namespace {

using reversi::atlas::AtlasPlist;
using reversi::atlas::Manifest;
using reversi::atlas::PictureEntry;
using reversi::atlas::PixelRect;
using reversi::atlas::Surface;

// These tests load the manifest and its atlases once per suite, then compare that list with what
// lies in the resources folder. The manifest is the reference: names, sizes and destinations come
// from it, and pixels come from PNG files or from rectangles cut out of atlas textures. The
// fixture's static members hold the loaded data and the tests only read them. Later tests search
// the source files and the string tables for picture names and look those up in the same manifest.
const std::string kResources = REVERSI_RESOURCES_DIR;
const std::string kAssets = REVERSI_ASSETS_SOURCE_DIR;

// The loaded data is static because reading and decoding every atlas for each test would repeat
// the same work. A suite built on a derived fixture runs the set-up and tear-down again for
// itself, so the tear-down must leave everything empty for the next load.
class BuiltPictures : public ::testing::Test {
  protected:
    // Runs before the suite's first test. A failed assertion returns at once, so the maps may then
    // be only partly filled, and manifest_ stays null if the manifest itself did not load.
    static void SetUpTestSuite() {
        std::string error;
        auto loaded = Manifest::load(kAssets + "/pictures/manifest.tsv", error);
        ASSERT_TRUE(loaded) << error;
        manifest_ = new Manifest(std::move(*loaded));
        for (const auto& plistName : manifest_->atlases()) {
            auto atlas = AtlasPlist::read(kResources + "/" + plistName, error);
            ASSERT_TRUE(atlas) << error;
            // The metadata names its own texture, so the plist must be read first, and
            // atlas->texture must be used before the atlas is moved into the map below.
            Surface texture = Surface::readPng(kResources + "/" + atlas->texture, error);
            ASSERT_TRUE(texture.valid()) << error;
            atlases_[plistName] = std::move(*atlas);
            textures_[plistName] = std::move(texture);
        }
    }
    static void TearDownTestSuite() {
        delete manifest_;
        // Cleared so that no stale pointer remains between this suite and the next one that loads.
        manifest_ = nullptr;
        atlases_.clear();
        textures_.clear();
    }

    // The picture of a frame, cut out of its atlas texture.
    static Surface frame(const std::string& name) {
        // An unknown name, or a picture shipped as its own file, gives a default Surface; callers
        // assert valid() before they look at pixels. A picture the manifest puts in an atlas that
        // lacks it makes at() throw instead.
        const PictureEntry* entry = manifest_->find(name);
        if (entry == nullptr || entry->isFile()) {
            return {};
        }
        const PixelRect& rect = atlases_.at(entry->destination).frames.at(name);
        Surface picture(rect.width, rect.height);
        reversi::atlas::DrawingContext cr(picture);
        // The texture is shifted left and up by the frame's corner, so that corner lands on (0, 0)
        // of the new surface and the surface's size crops the rest. For a frame at (100, 50),
        // texel (100, 50) becomes pixel (0, 0).
        cairo_set_source_surface(cr, textures_.at(entry->destination).get(), -rect.x, -rect.y);
        // SOURCE copies colour and alpha as they are, where the default operator would blend them
        // over the destination.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        return picture;
    }

    // Owned by the fixture: created in SetUpTestSuite, deleted in TearDownTestSuite.
    static Manifest* manifest_;
    // Keyed by the plist name as the manifest writes it, which is also the destination of an
    // entry; textures_ uses the same keys.
    static std::map<std::string, AtlasPlist> atlases_;
    static std::map<std::string, Surface> textures_;
};

Manifest* BuiltPictures::manifest_ = nullptr;
std::map<std::string, AtlasPlist> BuiltPictures::atlases_;
std::map<std::string, Surface> BuiltPictures::textures_;

// Pixels are packed with red in the highest byte and alpha in the lowest, so 0xff000080 is red
// with alpha 128.
int alphaOf(std::uint32_t rgba) {
    return static_cast<int>(rgba & 0xff);
}
// Weighs red, green and blue 3 : 6 : 1 and divides by 10, so the result stays within 0 to 255.
// White gives 2550 / 10 = 255 and pure green 1530 / 10 = 153. Alpha plays no part.
int luminanceOf(std::uint32_t rgba) {
    return static_cast<int>(((rgba >> 24) & 0xff) * 3 + ((rgba >> 16) & 0xff) * 6 +
                            ((rgba >> 8) & 0xff)) /
           10;
}

// Counts pixels that are more than half opaque, so soft edges and faint shadows add little to the
// measured area.
int opaquePixels(const Surface& picture) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            count += alphaOf(picture.pixel(x, y)) > 128 ? 1 : 0;
        }
    }
    return count;
}

// Sizes are compared first, because the loops use the first picture's bounds to read both. The
// match must be exact, alpha included.
bool samePixels(const Surface& first, const Surface& second) {
    if (first.width() != second.width() || first.height() != second.height()) {
        return false;
    }
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (first.pixel(x, y) != second.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(BuiltPictures, EveryPictureIsInItsAtlasOrFileAtItsSize) {
    // A fatal assertion ends the whole test at the first missing picture, while a wrong size is
    // reported and the loop goes on.
    for (const auto& entry : manifest_->entries()) {
        SCOPED_TRACE(entry.name);
        if (entry.isFile()) {
            std::string error;
            const Surface picture = Surface::readPng(kResources + "/" + entry.name, error);
            ASSERT_TRUE(picture.valid()) << error;
            EXPECT_EQ(picture.width(), entry.widthPoints);
            EXPECT_EQ(picture.height(), entry.heightPoints);
            continue;
        }
        const AtlasPlist& atlas = atlases_.at(entry.destination);
        // Looked up with find and asserted before frame() is called, since frame() would throw on
        // a missing name.
        const auto found = atlas.frames.find(entry.name);
        ASSERT_NE(found, atlas.frames.end()) << "missing from " << entry.destination;
        const PixelRect& rect = found->second;
        EXPECT_EQ(rect.width, entry.widthPoints);
        EXPECT_EQ(rect.height, entry.heightPoints);
        EXPECT_GT(rect.width, 0);
        EXPECT_GT(rect.height, 0);
        // Together with the two upper bounds below, this keeps the rectangle inside the atlas. A
        // frame may end exactly on the edge: x 200 with width 56 fits an atlas 256 wide.
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.x + rect.width, atlas.width);
        EXPECT_LE(rect.y + rect.height, atlas.height);
        const Surface picture = frame(entry.name);
        // One pixel with any alpha is enough; both loops stop as soon as it is found.
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y) {
            for (int x = 0; x < picture.width() && !drawn; ++x) {
                drawn = alphaOf(picture.pixel(x, y)) > 0;
            }
        }
        EXPECT_TRUE(drawn) << "the frame is empty";
    }
}

TEST_F(BuiltPictures, AtlasMetadataDescribesItsTexture) {
    for (const auto& [plistName, atlas] : atlases_) {
        SCOPED_TRACE(plistName);
        // Six is the length of ".plist", so "name.plist" must go with "name.png".
        EXPECT_EQ(atlas.texture, plistName.substr(0, plistName.size() - 6) + ".png");
        EXPECT_EQ(atlas.width, textures_.at(plistName).width());
        EXPECT_EQ(atlas.height, textures_.at(plistName).height());
        EXPECT_DOUBLE_EQ(atlas.scale, 1.0);
        // The test above finds each manifest entry in its atlas, so an equal count here leaves no
        // room for extra frames.
        EXPECT_EQ(atlas.frames.size(), manifest_->entriesFor(plistName).size())
            << "the atlas holds frames the manifest does not list";
    }
}

TEST_F(BuiltPictures, FramesOfAnAtlasNeverShareTexels) {
    for (const auto& [plistName, atlas] : atlases_) {
        for (auto a = atlas.frames.begin(); a != atlas.frames.end(); ++a) {
            // Starting after a visits each pair once and never compares a frame with itself.
            for (auto b = std::next(a); b != atlas.frames.end(); ++b) {
                const PixelRect& p = a->second;
                const PixelRect& q = b->second;
                // Two rectangles are apart if one ends at or before the start of the other on
                // either axis. Touching is allowed: x 0 with width 10 and x 10 share no texel, but
                // x 9 would fail unless the two are apart vertically.
                const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x ||
                                   p.y + p.height <= q.y || q.y + q.height <= p.y;
                EXPECT_TRUE(apart) << a->first << " overlaps " << b->first;
            }
        }
    }
}

TEST_F(BuiltPictures, FlipSequencesTurnEdgeOnAndLandOnTheOtherColour) {
    for (const std::string sequence : {"b2w", "w2b"}) {
        SCOPED_TRACE(sequence);
        std::vector<Surface> frames;
        for (int number = 0; number <= 10; ++number) {
            char name[16];
            // Builds names such as "b2w_007.png", eleven characters and the terminator, which fit
            // the buffer of 16.
            std::snprintf(name, sizeof name, "%s_%03d.png", sequence.c_str(), number);
            frames.push_back(frame(name));
            ASSERT_TRUE(frames.back().valid()) << name;
            // Each frame is held to the size of frame 0, so the picture does not change size
            // during the flip.
            EXPECT_EQ(frames.back().width(), frames[0].width()) << name;
            EXPECT_EQ(frames.back().height(), frames[0].height()) << name;
        }
        // Somewhere in the middle the disc shows only its rim.
        const int resting = opaquePixels(frames[0]);
        // Starting from the resting area means that a sequence which never narrows fails the check
        // below. With 4500 opaque pixels at rest, some frame from 3 to 7 must have fewer than
        // 1500.
        int narrowest = resting;
        for (int number = 3; number <= 7; ++number) {
            narrowest = std::min(narrowest, opaquePixels(frames[static_cast<std::size_t>(number)]));
        }
        EXPECT_LT(narrowest, resting / 3);
    }
    // The last frame of each flip is the resting picture of the other colour, so a disc that
    // has flipped and is later shown at rest does not jump.
    EXPECT_TRUE(samePixels(frame("b2w_010.png"), frame("w2b_000.png")));
    EXPECT_TRUE(samePixels(frame("w2b_010.png"), frame("b2w_000.png")));
    // Without this, two sequences made of one and the same picture would pass both comparisons
    // above.
    EXPECT_FALSE(samePixels(frame("b2w_000.png"), frame("w2b_000.png")));
    // One point on the disc is sampled, to make sure the colours are not swapped: the sequence
    // starting at black must be dark there, and the other one light.
    EXPECT_LT(luminanceOf(frame("b2w_000.png").pixel(38, 40)), 80) << "black at rest";
    EXPECT_GT(luminanceOf(frame("w2b_000.png").pixel(38, 40)), 200) << "white at rest";
}

TEST_F(BuiltPictures, PicturesTintedByTheGameAreWhite) {
    // Tinting multiplies: only white turns into exactly the theme's black and red.
    for (const std::string name : {"modern_fishka_white.png", "classic_dots.png"}) {
        SCOPED_TRACE(name);
        const Surface picture = frame(name);
        ASSERT_TRUE(picture.valid());
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const std::uint32_t pixel = picture.pixel(x, y);
                // Fainter pixels are not judged, so the soft rim may differ from white.
                if (alphaOf(pixel) > 64) {
                    // The smallest of the three channels decides, so a tinge in any one of them
                    // fails: 255, 255, 200 gives 200, below 225.
                    ASSERT_GE(std::min({pixel >> 24, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff}),
                              225u)
                        << "at " << x << ", " << y;
                }
            }
        }
    }
}

// The game lays the board picture centred on the screen and puts cell (x, y) at
// (centre x - 265 + 76 x, centre y + rowOffset - 76 y), y upwards; the picture's squares must
// lie exactly there, with a line between neighbours.
struct BoardLayout {
    // The frame's name in the manifest; its prefix also tells the test which theme's rules apply.
    const char* name;
    int rowOffset;  // centre y of the top row above the screen centre
};

// Takes the loading and frame() from BuiltPictures and adds the layout as a parameter, so the same
// check runs once for each board.
class BoardPicture : public BuiltPictures, public ::testing::WithParamInterface<BoardLayout> {};

TEST_P(BoardPicture, SquaresLieWhereTheGamePlacesTheDiscs) {
    const BoardLayout layout = GetParam();
    const Surface board = frame(layout.name);
    ASSERT_TRUE(board.valid());
    for (int column = 0; column < 8; ++column) {
        for (int row = 0; row < 8; ++row) {
            // Columns run from 265 left of the centre to 267 right of it, since 7 * 76 = 532.
            const int x = board.width() / 2 - 265 + 76 * column;
            // Picture rows grow downwards, so the signs are the reverse of the game's formula.
            // With rowOffset 267 the top row lies 267 above the centre and the bottom row 265
            // below it.
            const int y = board.height() / 2 - layout.rowOffset + 76 * row;
            SCOPED_TRACE(::testing::Message() << "cell " << column << ", " << row);
            // Averages over a few pixels, so that the baize's grain cannot decide.
            const auto mean = [&](int fromX, int fromY, int stepX, int stepY) {
                int sum = 0;
                int alpha = 0;
                // Seven samples, from -3 to 3 along the given step. A step of (0, 1) follows a
                // vertical line and (1, 0) a horizontal one, so the samples stay on a thin line
                // instead of crossing it.
                for (int i = -3; i <= 3; ++i) {
                    const std::uint32_t pixel = board.pixel(fromX + i * stepX, fromY + i * stepY);
                    sum += luminanceOf(pixel);
                    alpha += alphaOf(pixel);
                }
                return std::pair{sum / 7, alpha / 7};
            };
            const auto [centre, centreAlpha] = mean(x, y, 1, 0);
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test.
            const bool modern = std::string(layout.name).rfind("modern", 0) == 0;
            // Lines left of and above each square, and right of and below the last ones.
            for (const auto& [line, lineAlpha] : {mean(x - 38, y, 0, 1), mean(x, y - 38, 1, 0),
                                                  mean(x + 38, y, 0, 1), mean(x, y + 38, 1, 0)}) {
                if (modern) {
                    // Grey lines on a see-through board.
                    EXPECT_EQ(centreAlpha, 0);
                    EXPECT_GT(lineAlpha, 100);
                } else {
                    // On the opaque board a line must be more than 25 darker than the square: with
                    // a centre of 120 it may be at most 94.
                    EXPECT_LT(line + 25, centre);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothThemes, BoardPicture,
                         ::testing::Values(BoardLayout{"classic_gamefield.png", 267},
                                           BoardLayout{"modern_gamefield.png", 264}),
                         [](const ::testing::TestParamInfo<BoardLayout>& param) {
                             // Test names may hold only letters, digits and underscores, so the
                             // file name with its dot cannot serve as one.
                             return std::string(param.param.name).rfind("modern", 0) == 0
                                        ? "Modern"
                                        : "Classic";
                         });

// Every picture name written in the game's sources must be shipped; the flip patterns stand
// for their ten frames.
TEST_F(BuiltPictures, EveryPictureTheCodeAsksForIsShipped) {
    // The source folders are looked for beside the assets folder.
    const std::filesystem::path root = std::filesystem::path(kAssets).parent_path();
    // Captures what stands between the quotes, such as "classic_dots.png" or "b2w_%03d.png".
    // Capitals and slashes do not match, so paths are passed over. The pattern itself contains a
    // bracket followed by a quote, which would end a plain raw string; hence the re delimiter.
    const std::regex literal(R"re("([a-z0-9_\-]+(?:%03d)?\.png)")re");
    std::set<std::string> asked;
    for (const char* folder : {"scenes", "app", "widgets", "hosts", "core"}) {
        // Iterating over an absent folder would throw.
        if (!std::filesystem::exists(root / folder)) {
            continue;
        }
        for (const auto& file : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto extension = file.path().extension();
            if (extension != ".cpp" && extension != ".h" && extension != ".java") {
                continue;
            }
            std::ifstream stream(file.path());
            std::stringstream text;
            text << stream.rdbuf();
            // The regex iterators point into this string, so it needs a name and must outlive the
            // loop.
            const std::string content = text.str();
            for (std::sregex_iterator match(content.begin(), content.end(), literal), end;
                 match != end; ++match) {
                asked.insert((*match)[1]);
            }
        }
    }
    for (const auto& name : asked) {
        const auto pattern = name.find("%03d");
        if (pattern == std::string::npos) {
            EXPECT_NE(manifest_->find(name), nullptr) << name << " is asked for but not drawn";
            continue;
        }
        // Numbers 0 to 10 match the frames that the flip test reads.
        for (int number = 0; number <= 10; ++number) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%03d", number);
            // Four is the length of "%03d": "b2w_%03d.png" becomes "b2w_" + "003" + ".png".
            const std::string expanded =
                name.substr(0, pattern) + digits + name.substr(pattern + 4);
            EXPECT_NE(manifest_->find(expanded), nullptr) << expanded;
        }
    }
}

// The launch screen loads the picture file that the texts "DEFAULT_CLASSIC" and
// "DEFAULT_MODERN" name, in every language.
TEST_F(BuiltPictures, LaunchPicturesNamedByTheTextsAreFiles) {
    for (const char* language : {"en", "ru"}) {
        std::ifstream table(kAssets + "/strings/" + language);
        ASSERT_TRUE(table) << language;
        std::string line;
        int named = 0;
        while (std::getline(table, line)) {
            for (const std::string key : {"DEFAULT_CLASSIC", "DEFAULT_MODERN"}) {
                // The key must be followed by a space or an equals sign, so a longer key with the
                // same beginning is not taken for it.
                if (line.rfind(key + " ", 0) != 0 && line.rfind(key + "=", 0) != 0) {
                    continue;
                }
                std::string value = line.substr(line.find('=') + 1);
                value.erase(0, value.find_first_not_of(' '));
                // Trailing spaces go, and so does the carriage return that getline leaves on files
                // with Windows line ends. "DEFAULT_CLASSIC = a.png\r" yields "a.png".
                value.erase(value.find_last_not_of(" \r") + 1);
                const PictureEntry* entry = manifest_->find(value);
                ASSERT_NE(entry, nullptr) << language << ": " << key << " names " << value;
                EXPECT_TRUE(entry->isFile()) << value;
                ++named;
            }
        }
        // Without the count, a table that lacks the keys would pass with nothing checked.
        EXPECT_EQ(named, 2) << language;
    }
}

}  // namespace
