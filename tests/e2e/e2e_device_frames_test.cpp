// The program at the frame sizes of real phones and tablets, in both themes: the launch
// screen's cross-fade to the main menu, and taps on the bars above and below the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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

// The mean colour of a square of pixels.
struct Patch {
    double r = 0, g = 0, b = 0;
};

Patch meanOf(const engine::Image& image, int left, int top, int side) {
    Patch mean;
    int count = 0;
    for (int y = std::max(0, top); y < std::min(image.height, top + side); ++y) {
        for (int x = std::max(0, left); x < std::min(image.width, left + side); ++x) {
            const engine::Color4B c = image.pixel(x, y);
            mean.r += c.r;
            mean.g += c.g;
            mean.b += c.b;
            ++count;
        }
    }
    if (count > 0) {
        mean.r /= count;
        mean.g /= count;
        mean.b /= count;
    }
    return mean;
}

std::ostream& operator<<(std::ostream& os, const Patch& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

using FullBleed = DeviceFrameRun;

// On a frame of another shape than the design area, the background of the screen shown goes on
// into the bars: the picture just outside the design area is the picture just inside it (the
// launch screen's felt or white page, the menu's, the grey header, the window's dimmer over them
// all), never black.
TEST_P(FullBleed, TheBackgroundGoesOnIntoTheBarsOfEveryScreenAndTheirTouchesGoNowhere) {
    ProgramSession& session = startAtFrame();
    ASSERT_TRUE(session.started());
    // The splash has nearly faded in.
    session.wait(0.95);
    JsonValue state = session.state();
    ASSERT_FALSE(state["splash"].isNull()) << "the launch screen is shown";
    int frameWidth = 0;
    int frameHeight = 0;
    ASSERT_EQ(std::sscanf(GetParam().frameSize, "%dx%d", &frameWidth, &frameHeight), 2);
    const double designWidth = state["design"]["width"].asNumber();
    const double designHeight = state["design"]["height"].asNumber();
    const double scale = std::min(frameWidth / designWidth, frameHeight / designHeight);
    const int left = static_cast<int>(std::lround((frameWidth - designWidth * scale) / 2));
    const int top = static_cast<int>(std::lround((frameHeight - designHeight * scale) / 2));
    const int side = 16;
    // A square a little into the bar, and one a little into the design area beside it, near
    // the left edge where no control stands.
    const int x = static_cast<int>(frameWidth * 0.06);
    const int y = frameHeight / 2 - side / 2;
    struct Pair {
        const char* where;
        int barLeft, barTop, insideLeft, insideTop;
    };
    std::vector<Pair> pairs;
    if (top >= 2 * side) {
        pairs.push_back({"top bar", x, top - 2 * side, x, top + side});
        pairs.push_back(
            {"bottom bar", x, frameHeight - top + side, x, frameHeight - top - 2 * side});
    }
    if (left >= 2 * side) {
        pairs.push_back({"left bar", left - 2 * side, y, left + side, y});
        pairs.push_back(
            {"right bar", frameWidth - left + side, y, frameWidth - left - 2 * side, y});
    }
    // `likeInside`: the bar shows what the design area shows beside it. The splash is one
    // picture that covers the screen: on a wide frame its board comes near the bars, and only
    // its felt or white page goes on into them.
    const auto expectContinued = [&](const engine::Image& image, const char* screen,
                                     bool likeInside = true) {
        ASSERT_EQ(image.width, frameWidth);
        for (const Pair& pair : pairs) {
            const Patch bar = meanOf(image, pair.barLeft, pair.barTop, side);
            const Patch inside = meanOf(image, pair.insideLeft, pair.insideTop, side);
            SCOPED_TRACE(std::string(screen) + ", " + pair.where);
            if (likeInside) {
                EXPECT_NEAR(bar.r, inside.r, 12) << bar << " beside " << inside;
                EXPECT_NEAR(bar.g, inside.g, 12) << bar << " beside " << inside;
                EXPECT_NEAR(bar.b, inside.b, 12) << bar << " beside " << inside;
            }
            EXPECT_GE(std::max({bar.r, bar.g, bar.b}), 8.0) << "not black";
        }
        // The frame's four corners are never black either.
        for (const auto& [cornerX, cornerY] :
             {std::pair{0, 0}, std::pair{frameWidth - side, 0}, std::pair{0, frameHeight - side},
              std::pair{frameWidth - side, frameHeight - side}}) {
            const Patch corner = meanOf(image, cornerX, cornerY, side);
            EXPECT_GE(std::max({corner.r, corner.g, corner.b}), 8.0)
                << screen << ": corner " << corner;
        }
    };
    expectContinued(shot("launch"), "launch screen", left < 2 * side);

    session.wait(0.65);
    state = session.state();
    ASSERT_EQ(state["scene"].asString(), "menu");
    expectContinued(shot("menu"), "menu");

    // A one-player game with the colour choice open: the dimmer darkens the bars too.
    const JsonValue& onePlayer = state["menu"]["items"][0];
    session.tap(static_cast<float>(onePlayer["x"].asNumber()),
                static_cast<float>(onePlayer["y"].asNumber()));
    session.wait(1.5);
    state = session.state();
    ASSERT_EQ(state["scene"].asString(), "game");
    ASSERT_TRUE(state["window"]["open"].asBool());
    expectContinued(shot("choice"), "colour choice");
    ASSERT_TRUE(session.tapWindowButton(state, 1));  // black
    session.wait(1.0);
    state = session.state();
    ASSERT_FALSE(state["window"]["open"].asBool());
    expectContinued(shot("game"), "game");

    // Touches on the bars around the board go nowhere.
    const std::size_t discs = state["game"]["discs"].size();
    // Half-way into each bar, in design points (a bar of no height is the design's edge).
    const auto barTop = static_cast<float>(top / scale);
    const auto barLeft = static_cast<float>(left / scale);
    const auto width = static_cast<float>(designWidth);
    const auto height = static_cast<float>(designHeight);
    for (const auto& [tx, ty] :
         {std::pair{width / 2, -barTop / 2 - 1}, std::pair{width / 2, height + barTop / 2 + 1},
          std::pair{-barLeft / 2 - 1, height / 2},
          std::pair{width + barLeft / 2 + 1, height / 2}}) {
        session.tap(tx, ty);
    }
    session.wait(1.0);
    state = session.state();
    EXPECT_EQ(state["scene"].asString(), "game");
    EXPECT_EQ(state["game"]["discs"].size(), discs);
    EXPECT_FALSE(state["window"]["open"].asBool());
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

// A tall phone (bars above and below), a tablet (its frame has the design's shape: no bars)
// and a wide window (bars at the sides).
INSTANTIATE_TEST_SUITE_P(
    DeviceFrames, FullBleed,
    testing::Values(DeviceFrame{"1080x2400", false}, DeviceFrame{"1080x2400", true},
                    DeviceFrame{"1536x2048", false}, DeviceFrame{"1536x2048", true},
                    DeviceFrame{"1200x1136", false}, DeviceFrame{"1200x1136", true}),
    frameName);

}  // namespace
