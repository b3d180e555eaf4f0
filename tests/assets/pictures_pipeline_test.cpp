// Checks of the picture pipeline itself (tools/atlas), on small fixtures in temporary folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "tools/atlas/AssetBuilder.h"
#include "tools/atlas/AtlasPacker.h"
#include "tools/atlas/AtlasPlist.h"
#include "tools/atlas/Manifest.h"
#include "tools/atlas/PictureRenderer.h"

namespace {

using namespace reversi::atlas;
namespace fs = std::filesystem;

// Feeds the atlas tools small inputs and checks what comes out: faulty manifests are refused with
// a telling message, packed pictures keep their distance, property lists survive a round trip, and
// builds repeat exactly. The builder tests write their sources into one temporary folder and build
// into others, all removed when they go out of scope. A build takes a parsed Manifest and a
// PictureRenderer set on the sources folder, so both must exist before AssetBuilder runs. Failures
// are reported through a false or empty result together with an error text, and the tests look at
// both where the reason matters.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        // Two random numbers go into the name so that tests running at the same time do not share
        // a folder, where one destructor would delete the other's files.
        std::random_device seed;
        path_ = fs::temp_directory_path() /
                ("reversi-pictures-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        // The overload taking an error code is needed here: an exception leaving a destructor
        // would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    void write(const std::string& relative, const std::string& text) const {
        // An ofstream does not create folders, and opening would fail without a word if the parent
        // were absent.
        fs::create_directories((path_ / relative).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anyone reads it. Binary mode keeps the line ends as given.
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }
    std::string read(const std::string& relative) const {
        // A file that cannot be opened reads as an empty string, so two absent files would compare
        // equal. Callers comparing builds must first make sure that the file is there.
        std::ifstream file(path_ / relative, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

  private:
    fs::path path_;
};

// The what text also becomes the test's name, so it must be unique and hold only letters, digits
// and spaces. errorMentions is a piece to be found somewhere in the message, not the whole
// message.
struct BadManifest {
    const char* what;
    const char* text;
    const char* errorMentions;
};

class ManifestRejects : public ::testing::TestWithParam<BadManifest> {};

TEST_P(ManifestRejects, BadLinesWithTheirLineNumber) {
    std::string error;
    EXPECT_FALSE(Manifest::parse(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().errorMentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestRejects,
    ::testing::Values(
        BadManifest{"too few columns", "# c\na.png\tclassic\t2\t2\tfile\n", "line 2"},
        BadManifest{"size not a number", "a.png\tclassic\tw\t2\tfile\tsvg:a.svg\n", "size"},
        BadManifest{"size zero", "a.png\tclassic\t0\t2\tfile\tsvg:a.svg\n", "size"},
        BadManifest{"unknown theme", "a.png\tretro\t2\t2\tfile\tsvg:a.svg\n", "theme"},
        BadManifest{"not a png name", "a.jpg\tclassic\t2\t2\tfile\tsvg:a.svg\n", "a.jpg"},
        BadManifest{"a path as a name", "x/a.png\tclassic\t2\t2\tfile\tsvg:a.svg\n", "x/a.png"},
        BadManifest{"bad destination", "a.png\tclassic\t2\t2\tatlas\tsvg:a.svg\n", "destination"},
        BadManifest{"listed twice",
                    "a.png\tclassic\t2\t2\tfile\tsvg:a.svg\na.png\tmodern\t2\t2\tfile\tsvg:b.svg\n",
                    "line 2"},
        BadManifest{"empty", "# only a comment\n", "no picture"}),
    [](const auto& testCase) {
        // GoogleTest does not accept spaces in a name, so "size zero" turns into size_zero.
        std::string name = testCase.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(AtlasPacker, PacksWithBordersInsideTheSmallestTexture) {
    // The seed is fixed and the standard defines this generator's numbers, so each run packs the
    // same 60 sizes, from 10 to 129 wide and from 2 to 91 high.
    std::mt19937 random(7);
    std::vector<PixelRect> sizes;
    for (int i = 0; i < 60; ++i) {
        sizes.push_back(PixelRect{0, 0, 10 + static_cast<int>(random() % 120),
                                  2 + static_cast<int>(random() % 90)});
    }
    const auto packing = AtlasPacker::pack(sizes);
    ASSERT_TRUE(packing);
    ASSERT_EQ(packing->rects.size(), sizes.size());
    const int pad = AtlasPacker::kPadding;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PixelRect& a = packing->rects[i];
        EXPECT_EQ(a.width, sizes[i].width);
        EXPECT_EQ(a.height, sizes[i].height);
        EXPECT_GE(a.x, pad);
        EXPECT_GE(a.y, pad);
        EXPECT_LE(a.x + a.width + pad, packing->textureWidth);
        EXPECT_LE(a.y + a.height + pad, packing->textureHeight);
        // Each picture's border is its own: borders of neighbours never overlap.
        for (std::size_t j = i + 1; j < sizes.size(); ++j) {
            const PixelRect& b = packing->rects[j];
            // Two borders must fit between neighbours, along at least one axis. With a border of
            // 2, a picture at x = 2 that is 100 wide lets the next one beside it start at 2 + 100
            // + 4 = 106 at the earliest.
            const bool apart = a.x + a.width + 2 * pad <= b.x || b.x + b.width + 2 * pad <= a.x ||
                               a.y + a.height + 2 * pad <= b.y || b.y + b.height + 2 * pad <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j << " touch";
        }
    }
    const auto single = AtlasPacker::pack({PixelRect{0, 0, 100, 100}});
    ASSERT_TRUE(single);
    // A border on both sides, no rounding to a power of two.
    EXPECT_EQ(single->textureWidth, 104);
    EXPECT_EQ(single->textureHeight, 104);
    // A wide strip and a tall one: the texture follows their shape instead of a square.
    const auto strip = AtlasPacker::pack({PixelRect{0, 0, 1500, 40}, PixelRect{0, 0, 1500, 40}});
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->textureWidth, 1504);
    EXPECT_EQ(strip->textureHeight, 84);
}

TEST(AtlasPacker, RefusesWhatCannotFitInOneTextureAndSpreadsItOverSeveral) {
    EXPECT_FALSE(AtlasPacker::pack({PixelRect{0, 0, 5000, 10}}));
    // More pages do not help a picture that is too wide for even one, so this is refused as well.
    EXPECT_FALSE(AtlasPacker::packPages({PixelRect{0, 0, 5000, 10}}));
    const std::vector<PixelRect> many(20, PixelRect{0, 0, 1000, 1000});
    EXPECT_FALSE(AtlasPacker::pack(many));
    const auto pages = AtlasPacker::packPages(many);
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 2u);
    // page.pictures holds indexes into many, matched one to one with the page's rects. Gathering
    // them in a set and finding 20 distinct ones shows that no picture was left out.
    std::set<std::size_t> placed;
    for (const auto& page : *pages) {
        EXPECT_LE(page.packing.textureWidth, AtlasPacker::kMaxSide);
        EXPECT_LE(page.packing.textureHeight, AtlasPacker::kMaxSide);
        ASSERT_EQ(page.packing.rects.size(), page.pictures.size());
        placed.insert(page.pictures.begin(), page.pictures.end());
    }
    EXPECT_EQ(placed.size(), many.size());
    // The last page is sized to the few pictures it holds, not to the largest texture.
    const auto& last = pages->back().packing;
    // A picture of 1000 takes 1004 a side with its borders, so a last page holding 4 pictures may
    // cover at most 4 * 1004 * 1004 = 4032064 texels.
    EXPECT_LE(static_cast<long>(last.textureWidth) * last.textureHeight,
              static_cast<long>(pages->back().pictures.size()) * 1004 * 1004);
}

TEST(AtlasPlist, ReadsBackWhatItWrites) {
    AtlasPlist written;
    written.texture = "x_atlas.png";
    written.width = 512;
    written.height = 256;
    written.frames["b2w_000.png"] = PixelRect{2, 4, 76, 76};
    written.frames["modern_themes-classic.png"] = PixelRect{80, 2, 154, 154};
    std::string error;
    const auto read = AtlasPlist::fromXml(written.toXml(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->texture, written.texture);
    EXPECT_EQ(read->width, 512);
    EXPECT_EQ(read->height, 256);
    // The scale was not set on the written list, so this checks the default that goes through the
    // file.
    EXPECT_DOUBLE_EQ(read->scale, 1.0);
    ASSERT_EQ(read->frames.size(), 2u);
    EXPECT_EQ(read->frames.at("modern_themes-classic.png").width, 154);
    EXPECT_EQ(read->frames.at("b2w_000.png").y, 4);
}

TEST(AtlasPlist, MalformedListsAreErrorsNotCrashes) {
    // Well formed apart from its one frame, which has an x but no y, width or height, so the
    // refusal has to come from the incomplete frame.
    const std::string frameless =
        R"(<?xml version="1.0"?><plist version="1.0"><dict><key>metadata</key><dict>)"
        R"(<key>texture</key><string>t.png</string><key>width</key><integer>4</integer>)"
        R"(<key>height</key><integer>4</integer><key>scale</key><real>1</real></dict>)"
        R"(<key>frames</key><dict><key>a.png</key><dict><key>x</key><integer>0</integer>)"
        R"(</dict></dict></dict></plist>)";
    for (const std::string& xml : {std::string("not a plist at all"), std::string(""),
                                   std::string("<plist><array/></plist>"), frameless}) {
        std::string error;
        EXPECT_FALSE(AtlasPlist::fromXml(xml, error)) << xml;
        EXPECT_FALSE(error.empty());
    }
}

const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" )"
    R"(height="10" fill="#ff0000"/></svg>)";

TEST(AssetBuilder, SameSourcesGiveTheSameFilesByteForByte) {
    TemporaryFolder sources;
    sources.write("svg/square.svg", kSquare);
    // The rows cover a drawn picture and a flip frame sharing an atlas, and a picture kept as its
    // own file. The sources name square.svg without its folder, because svg: names are looked up
    // under svg/ in the renderer's folder.
    const std::string manifestText =
        "a.png\tclassic\t20\t10\tx_atlas.plist\tsvg:square.svg\n"
        "b2w_003.png\tclassic\t76\t76\tx_atlas.plist\tflip:b2w:3\n"
        "loose.png\tshared\t20\t10\tfile\tsvg:square.svg\n";
    std::string error;
    const auto manifest = Manifest::parse(manifestText, error);
    ASSERT_TRUE(manifest) << error;
    const PictureRenderer renderer(sources.path().string());
    // Separate output folders keep the second build from finding anything the first one left
    // behind.
    TemporaryFolder first;
    TemporaryFolder second;
    ASSERT_TRUE(AssetBuilder(*manifest, renderer).build(first.path().string(), error)) << error;
    ASSERT_TRUE(AssetBuilder(*manifest, renderer).build(second.path().string(), error)) << error;
    for (const char* file : {"x_atlas.plist", "x_atlas.png", "loose.png"}) {
        EXPECT_FALSE(first.read(file).empty()) << file;
        EXPECT_EQ(first.read(file), second.read(file)) << file;
    }
    const auto atlas = AtlasPlist::read((first.path() / "x_atlas.plist").string(), error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->texture, "x_atlas.png");
    const Surface texture = Surface::readPng((first.path() / "x_atlas.png").string(), error);
    const PixelRect& square = atlas->frames.at("a.png");
    // Straight red, fully opaque, at every corner of the frame, and its edge copied into the
    // border around it: scaled drawing samples red there, never a transparent seam.
    EXPECT_EQ(texture.pixel(square.x, square.y), 0xff0000ffu);
    // The frame is 20 by 10, so +19, +9 is its last texel, while +20, +10 below already lies in
    // the border, diagonally off the corner.
    EXPECT_EQ(texture.pixel(square.x + 19, square.y + 9), 0xff0000ffu);
    EXPECT_EQ(texture.pixel(square.x - 1, square.y - 1), 0xff0000ffu);
    EXPECT_EQ(texture.pixel(square.x + 20, square.y + 10), 0xff0000ffu);

    // The 2x and 3x sets: drawn at their resolution, the same frames in design points.
    for (const int scale : {2, 3}) {
        // The 1x files lie in the output folder itself and the larger sets in 2x/ and 3x/ beneath
        // it. At 3x, a.png must be 60 pixels wide and b2w_003.png 228 high.
        const std::string set = std::to_string(scale) + "x/";
        const auto scaled = AtlasPlist::read((first.path() / (set + "x_atlas.plist")).string(),
                                             error);
        ASSERT_TRUE(scaled) << error;
        EXPECT_DOUBLE_EQ(scaled->scale, scale);
        EXPECT_EQ(scaled->frames.at("a.png").width, 20 * scale);
        EXPECT_EQ(scaled->frames.at("b2w_003.png").height, 76 * scale);
        const Surface loose = Surface::readPng((first.path() / (set + "loose.png")).string(), error);
        ASSERT_TRUE(loose.valid()) << error;
        EXPECT_EQ(loose.width(), 20 * scale);
        EXPECT_EQ(loose.height(), 10 * scale);
        EXPECT_EQ(first.read(set + "loose.png"), second.read(set + "loose.png"));
    }
}

TEST(AssetBuilder, BadSourcesFailWithAReason) {
    TemporaryFolder sources;
    sources.write("svg/square.svg", kSquare);
    sources.write("svg/broken.svg", "<svg");
    struct Case {
        const char* row;
        const char* errorMentions;
    };
    // Each row has valid columns, so Manifest::parse accepts it and the failure must come from the
    // build. The first asks for 30 x 10 from a drawing of 20 x 10, and the message has to give the
    // drawing's own size. Flip frames must be square, which 76 x 70 is not, and number 11 is one
    // past the last frame.
    for (const Case& bad : {
             Case{"a.png\tclassic\t30\t10\tfile\tsvg:square.svg\n", "20 x 10"},
             Case{"a.png\tclassic\t20\t10\tfile\tsvg:missing.svg\n", "missing.svg"},
             Case{"a.png\tclassic\t20\t10\tfile\tsvg:broken.svg\n", "broken.svg"},
             Case{"a.png\tclassic\t20\t10\tfile\tsvg:../square.svg\n", "inside svg/"},
             Case{"a.png\tclassic\t76\t70\tfile\tflip:b2w:1\n", "square"},
             Case{"a.png\tclassic\t76\t76\tfile\tflip:b2w:11\n", "0..10"},
             Case{"a.png\tclassic\t76\t76\tfile\tpaint:black\n", "unknown source"},
         }) {
        std::string error;
        const auto manifest = Manifest::parse(bad.row, error);
        ASSERT_TRUE(manifest) << error;
        const PictureRenderer renderer(sources.path().string());
        TemporaryFolder out;
        EXPECT_FALSE(AssetBuilder(*manifest, renderer).build(out.path().string(), error))
            << bad.row;
        EXPECT_NE(error.find(bad.errorMentions), std::string::npos) << error;
    }
}

}  // namespace
