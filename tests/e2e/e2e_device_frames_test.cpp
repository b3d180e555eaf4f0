// The program at the frame sizes of real phones and tablets, in both themes: the launch
// screen's cross-fade to the main menu, and taps on the bars above and below the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/resources/Image.h"
#include "engine/backend/sdl/SdlImageCodec.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "tests/e2e/support/E2eTest.h"

namespace {

struct DeviceFrame {
    const char* frameSize;
    bool classic;
};

void PrintTo(const DeviceFrame& c, std::ostream* os) {
    *os << (c.classic ? "classic " : "modern ") << c.frameSize;
}

std::string frameName(const testing::TestParamInfo<DeviceFrame>& info) {
    std::string name = info.param.frameSize;
    std::replace(name.begin(), name.end(), 'x', '_');
    return (info.param.classic ? "Classic_" : "Modern_") + name;
}

// A run of the program at a device's frame size, with the theme a player chose earlier.
class DeviceFrameRun : public E2eTest, public testing::WithParamInterface<DeviceFrame> {
  protected:
    ProgramSession& startAtFrame() {
        {
            auto store =
                engine::SqliteSettingsStore::open(folder_.path(), [](const std::string&) {});
            store->setBoolForKey("classicTheme", GetParam().classic);
            EXPECT_TRUE(store->flush());
        }
        ProgramSession::Options options;
        options.dataDir = folder_.path();
        options.frameSize = GetParam().frameSize;
        run_ = std::make_unique<ProgramSession>(options);
        EXPECT_TRUE(run_->started());
        return *run_;
    }

    engine::Image shot(const std::string& name) {
        const std::string path = (folder_.path() / (name + ".png")).string();
        run_->send("shot " + path);
        run_->state();  // the answer comes after the picture is written
        engine::Image image;
        std::string error;
        EXPECT_TRUE(codec_.load(path, image, error)) << name << ": " << error;
        return image;
    }

    std::unique_ptr<ProgramSession> run_;
    engine::SdlImageCodec codec_;
};

using LaunchFade = DeviceFrameRun;

TEST_P(LaunchFade, MiddleFrameBlendsTheLaunchScreenIntoTheMenu) {
    ProgramSession& session = startAtFrame();
    ASSERT_TRUE(session.started());
    // The splash fades in over 1.0 s; the fade to the menu starts on the frame on which the
    // menu becomes the running scene, with the launch screen still drawn at full strength.
    session.wait(0.9);
    int frames = 0;
    while (session.state()["scene"].asString() != "menu") {
        ASSERT_LT(++frames, 60) << "no menu after the splash\n" << session.errors();
        session.send("frames 1");
    }
    const engine::Image before = shot("before");
    session.send("frames 15");  // half of the 0.5 s fade
    const engine::Image middle = shot("middle");
    session.send("frames 15");
    const engine::Image after = shot("after");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(middle.pixels.size(), before.pixels.size());
    ASSERT_EQ(after.pixels.size(), before.pixels.size());

    std::size_t wrong = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < middle.pixels.size(); ++i) {
        if (i % 4 == 3) {
            continue;
        }
        const int expected = (before.pixels[i] * 127 + after.pixels[i] * 128 + 127) / 255;
        wrong += std::abs(middle.pixels[i] - expected) > 4 ? 1 : 0;
        differing += before.pixels[i] != after.pixels[i] ? 1 : 0;
    }
    // The classic menu's two discs turn while the menu fades in, so a few thousandths of the
    // frame differ from the blend with the menu's later picture; a broken fade is far off.
    EXPECT_LT(wrong, middle.pixels.size() / 100)
        << "colour values of the middle frame off the blend";
    EXPECT_GT(differing, before.pixels.size() / 20) << "the launch screen and the menu differ";

    session.wait(0.5);
    EXPECT_EQ(session.state()["scene"].asString(), "menu");
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

INSTANTIATE_TEST_SUITE_P(
    DeviceFrames, LaunchFade,
    testing::Values(DeviceFrame{"640x1136", false}, DeviceFrame{"768x1024", true},
                    DeviceFrame{"1080x2400", false}, DeviceFrame{"1080x2400", true},
                    DeviceFrame{"1536x2048", false}, DeviceFrame{"1536x2048", true},
                    DeviceFrame{"1440x3200", false}, DeviceFrame{"1440x3200", true},
                    DeviceFrame{"2048x2732", false}, DeviceFrame{"2048x2732", true}),
    frameName);

using BarTaps = DeviceFrameRun;

// On these tall frames the 640 x 1136 picture has bars of about 143 points above and below;
// the menu keeps controls parked beyond its edges (the lesson's back button below it).
TEST_P(BarTaps, TapsOnTheBarsAboveAndBelowTheMenuChangeNothing) {
    ProgramSession& session = startAtFrame();
    ASSERT_TRUE(session.started());
    session.wait(1.6);
    const JsonValue menu = session.state();
    ASSERT_EQ(menu["scene"].asString(), "menu");
    session.ask("sounds");
    for (const float y : {-41.0f, -120.0f, 1136.0f + 41.0f, 1136.0f + 120.0f}) {
        for (const float x : {82.0f, 320.0f, 560.0f}) {
            session.tap(x, y);
        }
    }
    session.wait(1.0);
    const JsonValue state = session.state();
    EXPECT_EQ(state["scene"].asString(), "menu");
    EXPECT_EQ(state["mode"].asNumber(), menu["mode"].asNumber());
    EXPECT_EQ(state["location"].asNumber(), menu["location"].asNumber());
    EXPECT_EQ(state["skin"].asNumber(), menu["skin"].asNumber());
    EXPECT_FALSE(state["window"]["open"].asBool());
    EXPECT_EQ(session.ask("sounds"), "[]") << "no button was pressed";

    // The same menu still answers a tap inside the picture.
    session.tap(cx, GetParam().classic ? classicItemY(1) : modernItemY(1));
    session.wait(1.0);
    EXPECT_EQ(session.state()["scene"].asString(), "game") << "two players";
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

INSTANTIATE_TEST_SUITE_P(DeviceFrames, BarTaps,
                         testing::Values(DeviceFrame{"720x1600", false},
                                         DeviceFrame{"720x1600", true},
                                         DeviceFrame{"1080x2400", false},
                                         DeviceFrame{"1080x2400", true}),
                         frameName);

}  // namespace
