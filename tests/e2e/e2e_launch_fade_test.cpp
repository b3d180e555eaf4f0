// The launch screen's cross-fade to the main menu at the frame sizes of real phones and
// tablets, in both themes: the program reaches the menu and ends well, and the fade's middle
// frame is the blend of the launch screen and the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/Image.h"
#include "engine/backend/SdlImageCodec.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "tests/e2e/support/E2eTest.h"

namespace {

struct LaunchCase {
    const char* frameSize;
    bool classic;
};

void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << (c.classic ? "classic " : "modern ") << c.frameSize;
}

std::string caseName(const testing::TestParamInfo<LaunchCase>& info) {
    std::string name = info.param.frameSize;
    std::replace(name.begin(), name.end(), 'x', '_');
    return (info.param.classic ? "Classic_" : "Modern_") + name;
}

class LaunchFade : public E2eTest, public testing::WithParamInterface<LaunchCase> {
  protected:
    engine::Image shot(ProgramSession& session, const std::string& name) {
        const std::string path = (folder_.path() / (name + ".png")).string();
        session.send("shot " + path);
        session.state();  // the answer comes after the picture is written
        engine::Image image;
        std::string error;
        EXPECT_TRUE(codec_.load(path, image, error)) << name << ": " << error;
        return image;
    }

    engine::SdlImageCodec codec_;
};

TEST_P(LaunchFade, MiddleFrameBlendsTheLaunchScreenIntoTheMenu) {
    const LaunchCase& c = GetParam();
    {
        auto store = engine::SqliteSettingsStore::open(folder_.path(), [](const std::string&) {});
        store->setBoolForKey("classicTheme", c.classic);
        ASSERT_TRUE(store->flush());
    }
    ProgramSession::Options options;
    options.dataDir = folder_.path();
    options.frameSize = c.frameSize;
    ProgramSession session(options);
    ASSERT_TRUE(session.started());

    // The splash fades in over 1.0 s; the fade to the menu starts on the frame on which the
    // menu becomes the running scene, with the launch screen still drawn at full strength.
    session.wait(0.9);
    int frames = 0;
    while (session.state()["scene"].asString() != "menu") {
        ASSERT_LT(++frames, 60) << "no menu after the splash\n" << session.errors();
        session.send("frames 1");
    }
    const engine::Image before = shot(session, "before");
    session.send("frames 15");  // half of the 0.5 s fade
    const engine::Image middle = shot(session, "middle");
    session.send("frames 15");
    const engine::Image after = shot(session, "after");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(middle.pixels.size(), before.pixels.size());
    ASSERT_EQ(after.pixels.size(), before.pixels.size());

    std::size_t wrong = 0;
    for (std::size_t i = 0; i < middle.pixels.size(); ++i) {
        if (i % 4 == 3) {
            continue;
        }
        const int expected = (before.pixels[i] * 127 + after.pixels[i] * 128 + 127) / 255;
        wrong += std::abs(middle.pixels[i] - expected) > 4 ? 1 : 0;
    }
    // The classic menu's two discs turn while the menu fades in, so a few hundredths of the
    // frame may differ from the blend with the menu's later picture; a broken fade is far off.
    EXPECT_LT(wrong, middle.pixels.size() / 100)
        << "colour values of the middle frame off the blend";
    std::size_t differing = 0;
    for (std::size_t i = 0; i < before.pixels.size(); ++i) {
        differing += before.pixels[i] != after.pixels[i] ? 1 : 0;
    }
    EXPECT_GT(differing, before.pixels.size() / 20) << "the launch screen and the menu differ";

    session.wait(0.5);
    EXPECT_EQ(session.state()["scene"].asString(), "menu");
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

INSTANTIATE_TEST_SUITE_P(
    DeviceFrames, LaunchFade,
    testing::Values(LaunchCase{"640x1136", false}, LaunchCase{"768x1024", true},
                    LaunchCase{"1080x2400", false}, LaunchCase{"1080x2400", true},
                    LaunchCase{"1536x2048", false}, LaunchCase{"1536x2048", true},
                    LaunchCase{"1440x3200", false}, LaunchCase{"1440x3200", true},
                    LaunchCase{"2048x2732", false}, LaunchCase{"2048x2732", true}),
    caseName);

}  // namespace
