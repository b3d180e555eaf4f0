// The real program's screens drawn headless by the GLES2 device (`--renderer gles2`, an EGL
// pbuffer) and by the software renderer, from the same taps on the same frame clock: the menu
// and a game in progress in both themes, and the middle of the cross-fade into the menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/backend/sdl/SdlImageCodec.h"
#include "engine/resources/Image.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "tests/e2e/support/ProgramSession.h"
#include "tests/e2e/support/TemporaryFolder.h"
#include "tests/engine/gles2/support/PictureMatch.h"

namespace {

constexpr float cx = 320;
constexpr float cy = 568;

float twoPlayersItemY(bool classic) {
    return classic ? cy + 82 - 110.0f : cy + 108 - 119.0f;
}

// Waits for the main menu, as a player who just started the game.
void openTheMenu(ProgramSession& session, bool) {
    session.wait(3.0);
}

// Three moves into a game for two players on one screen; the turn indicator turns between
// the moves and the legal moves are marked.
void playThreeMoves(ProgramSession& session, bool classic) {
    session.wait(3.0);
    session.tap(cx, twoPlayersItemY(classic));
    session.wait(1.0);
    for (int cell : {19, 18, 17}) {
        session.cell(cell);
        session.wait(1.0);
    }
}

// The launch screen fades into the menu over 0.5 s: 15 frames after the menu starts running.
void halfwayIntoTheMenu(ProgramSession& session, bool) {
    session.wait(0.9);
    for (int frames = 0; frames < 60 && session.state()["scene"].asString() != "menu"; ++frames) {
        session.send("frames 1");
    }
    session.send("frames 15");
}

// Blending steps of 8-bit arithmetic against GL's floating point within 6 per channel; the
// turn indicator is a turned picture, which the software renderer samples at the nearest texel
// and GL filters, so a few hundred of its pixels have no counterpart.
constexpr int channelTolerance = 6;
constexpr double largestOffShare = 0.002;
constexpr double largestUnmatchedShare = 0.0005;

struct PictureCase {
    const char* name;
    bool classic;
    std::function<void(ProgramSession&, bool)> play;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class Gles2Pictures : public testing::TestWithParam<PictureCase> {
  protected:
    engine::Image shoot(const std::string& renderer) {
        const PictureCase& c = GetParam();
        const std::filesystem::path data = folder_.path() / renderer;
        std::filesystem::create_directories(data);
        {
            auto store = engine::SqliteSettingsStore::open(data, [](const std::string&) {});
            store->setBoolForKey("classicTheme", c.classic);
            EXPECT_TRUE(store->flush());
        }
        ProgramSession::Options options;
        options.dataDir = data;
        options.frameSize = "640x1136";
        options.renderer = renderer;
        ProgramSession session(options);
        EXPECT_TRUE(session.started());
        c.play(session, c.classic);
        const std::string path = (data / "shot.png").string();
        session.send("shot " + path);
        session.state();  // answers once the picture is written
        EXPECT_EQ(session.finish(), 0) << renderer << ":\n" << session.errors();
        engine::Image image;
        std::string error;
        EXPECT_TRUE(codec_.load(path, image, error)) << renderer << ": " << error;
        return image;
    }

    TemporaryFolder folder_;
    engine::SdlImageCodec codec_;
};

TEST_P(Gles2Pictures, MatchTheSoftwareRenderersPictures) {
    const engine::Image software = shoot("software");
    const engine::Image gles2 = shoot("gles2");
    ASSERT_FALSE(software.empty());
    ASSERT_FALSE(gles2.empty());
    const enginetest::PictureMatch match =
        enginetest::matchPictures(software, gles2, channelTolerance, false);
    EXPECT_TRUE(match.sameSize && match.offShare() <= largestOffShare &&
                match.unmatchedShare() <= largestUnmatchedShare)
        << match << "\n"
        << enginetest::keepPicturesForLooking(GetParam().name, software, gles2);
}

const PictureCase pictureCases[] = {
    {"ModernMenu", false, openTheMenu},
    {"ClassicMenu", true, openTheMenu},
    {"ModernGameInProgress", false, playThreeMoves},
    {"ClassicGameInProgress", true, playThreeMoves},
    {"ModernFadeIntoTheMenu", false, halfwayIntoTheMenu},
    {"ClassicFadeIntoTheMenu", true, halfwayIntoTheMenu},
};

std::string pictureName(const testing::TestParamInfo<PictureCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Screens, Gles2Pictures, testing::ValuesIn(pictureCases), pictureName);

}  // namespace
