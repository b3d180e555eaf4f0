/*
 * Checks the browser host's parts without a browser: the choice of language, the rules for opening
 * and sharing links, the texts, and the loop that decides whether an animation frame draws.
 * Callbacks stand in for the page and note what reaches them, and a recorded log shows what was
 * refused. The loop tests run a headless engine and feed it page events and frame times by hand.
 * They count drawn frames, because an idle page must draw nothing and a change must draw once.
 */
#include "hosts/web/WebHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/Scene.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/HeadlessSession.h"
#include "hosts/common/LanguageChoice.h"
#include "hosts/common/StringTable.h"
#include "hosts/web/WebLoop.h"
#include "tests/hosts/RecordedLog.h"

namespace {

bool anyLineContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(LanguageChoice, TheBrowsersLanguageTagChoosesTheTable) {
    using Language = LanguageChoice::Language;
    // Only the part before the first hyphen counts, in any letter case. It must match as a whole,
    // so "rus" is not taken for "ru", and an empty or other tag gives English.
    const std::pair<const char*, Language> cases[] = {
        {"ru", Language::russian},    {"ru-RU", Language::russian},
        {"RU-ru", Language::russian}, {"ru-Cyrl-BY", Language::russian},
        {"en-US", Language::english}, {"en", Language::english},
        {"uk-UA", Language::english}, {"rus", Language::english},
        {"", Language::english},
    };
    for (const auto& [tag, language] : cases) {
        EXPECT_EQ(LanguageChoice::fromLanguageTag(tag), language) << tag;
    }
}

// The callback holds this object's address, so a copy of the object would still write into the
// first one's list. The list is declared before the host that writes to it.
struct OpeningHost {
    OpeningHost()
        : host(HostTexts(StringTable::parse("UNDO = Undo\n", "test"), "WebHost"),
               [this](const std::string& url) { opened.push_back(url); }) {}
    std::vector<std::string> opened;
    WebHost host;
};

TEST(WebHost, OpensOnlyWebPagesInANewTabAndSaysWhatItRefuses) {
    OpeningHost web;
    RecordedLog log;
    web.host.openURL("https://tallowbys.example/reversi?a=%s");
    // The scheme is matched in any letter case, while the address is handed on exactly as written.
    web.host.openURL("HTTP://tallowbys.example/");
    // Other schemes are refused, and so are an address without a scheme and an https address with
    // a line break in it.
    for (const char* refused :
         {"javascript:alert(document.cookie)", "JavaScript:alert(1)", "file:///etc/passwd",
          "data:text/html,<script>alert(1)</script>", "blob:https://tallowbys.example/1",
          "//tallowbys.example/", "https://tallowbys.example/\nforged line"}) {
        web.host.openURL(refused);
    }
    EXPECT_EQ(web.opened, (std::vector<std::string>{"https://tallowbys.example/reversi?a=%s",
                                                    "HTTP://tallowbys.example/"}));
    const std::vector<std::string> lines = log.take();
    EXPECT_TRUE(anyLineContains(lines, "WebHost: not opening javascript:alert(document.cookie)"));
    EXPECT_TRUE(anyLineContains(lines, "WebHost: not opening file:///etc/passwd"));
    // The line break is logged as the visible text \x0A, so a refused address stays on one log
    // line.
    EXPECT_TRUE(anyLineContains(lines, "not opening https://tallowbys.example/\\x0Aforged line"));
}

TEST(WebHost, SharesOnlyWebLinksAndOnlyWhereThePageHasASheet) {
    std::vector<std::string> shared;
    // The callback reads this variable by reference, so changing it later makes the sheet appear
    // to the same host.
    bool sheet = false;
    WebHost host(
        HostTexts(StringTable::parse("UNDO = Undo\n", "test"), "WebHost"),
        [](const std::string&) {},
        WebHost::Share{[&sheet] { return sheet; },
                       [&shared](const std::string& title, const std::string& url) {
                           shared.push_back(title + " " + url);
                       }});
    RecordedLog log;
    EXPECT_FALSE(host.canShare());
    // Nothing is handed over while there is no sheet: the list checked below holds one entry, from
    // the last call.
    host.share("Link", "https://reversi.example/?invite=K7QM2XW9PA");
    sheet = true;
    EXPECT_TRUE(host.canShare());
    host.share("Link", "javascript:alert(1)");
    host.share("Link", "https://reversi.example/?invite=K7QM2XW9PA");
    EXPECT_EQ(shared, std::vector<std::string>{"Link https://reversi.example/?invite=K7QM2XW9PA"});
    EXPECT_TRUE(anyLineContains(log.take(), "WebHost: not sharing javascript:alert(1)"));
    // Without a sheet of the page's own there is none to share with.
    EXPECT_FALSE(OpeningHost().host.canShare());
}

TEST(WebHost, AnswersTextsFromTheTableAndShowsAMissingKey) {
    OpeningHost web;
    RecordedLog log;
    EXPECT_EQ(web.host.getLocalizationStr("UNDO"), "Undo");
    // A missing key is answered with the key itself and noted in the log.
    EXPECT_EQ(web.host.getLocalizationStr("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_FALSE(web.host.showFlurry());
    EXPECT_TRUE(anyLineContains(log.take(), "WebHost: no text for key NO_SUCH_KEY"));
}

// An application that shows one empty scene and notes the calls of the loop.
class NotingApplication : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override {
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    // Stops the animation as well as noting the call, and the foreground call starts it again.
    void applicationDidEnterBackground() override {
        calls.emplace_back("background");
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.emplace_back("foreground");
        engine::Director::getInstance()->startAnimation();
    }
    std::vector<std::string> calls;
};

class WebLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.isReady());
        // A scene must be running before the first frame, and launching the application provides
        // it.
        ASSERT_TRUE(application.applicationDidFinishLaunching());
        loop.onFirstFrame = [this] { ++firstFrames; };
    }
    // Animation frames of the page 1/60 s apart, the canvas keeping its size; how many drew.
    int frames(int count, int width = 64, int height = 96) {
        // The clock moves on with every call, drawn or not. The default size equals the loop's
        // starting size, so a call without a size is no resize unless an earlier call changed it.
        int drawn = 0;
        for (int i = 0; i < count; ++i) {
            now += 1.0 / 60.0;
            drawn += loop.animationFrame(now, width, height) ? 1 : 0;
        }
        return drawn;
    }

    // Members are built in this order and destroyed in reverse: the engine session comes first,
    // and the list of resizes exists before the loop whose callback fills it.
    engine::HeadlessSession session{engine::HeadlessSession::Options{64, 96}};
    NotingApplication application;
    std::vector<std::pair<int, int>> resizes;
    WebLoop loop{application,
                 [this](int width, int height) { resizes.emplace_back(width, height); }, 64, 96};
    int firstFrames = 0;
    double now = 100.0;
};

TEST_F(WebLoopTest, DrawsOnlyWhenSomethingChanged) {
    EXPECT_EQ(frames(1), 1) << "the first frame";
    EXPECT_EQ(firstFrames, 1);
    // Two seconds of page frames without a change.
    EXPECT_EQ(frames(120), 0) << "nothing moves: nothing is drawn";
    loop.pointer(WebLoop::Pointer::down, {10, 10});
    EXPECT_EQ(frames(5), 1) << "a touch draws the frame after it";
    loop.pointer(WebLoop::Pointer::up, {10, 10});
    EXPECT_EQ(frames(5), 1);
    // The first frame, the touch down and the touch up make three.
    EXPECT_EQ(loop.framesDrawn(), 3u);
    loop.countScriptFrame();
    EXPECT_EQ(loop.framesDrawn(), 4u) << "frames a script line drew count too";
    EXPECT_EQ(firstFrames, 1) << "the page is told once";
}

TEST_F(WebLoopTest, ANewCanvasSizeResizesTheSurfaceAndRedrawsTheWholeFrame) {
    // Uses up the first frame's drawing, so that later counts show only what the test causes.
    frames(2);
    EXPECT_EQ(frames(3, 128, 200), 1);
    EXPECT_EQ(resizes, (std::vector<std::pair<int, int>>{{128, 200}}));
    EXPECT_EQ(frames(3, 128, 200), 0);
    EXPECT_EQ(frames(1, 0, 0), 0) << "a canvas without a size is no change";
    // The frame of size 0 by 0 did not reach the resize callback either.
    EXPECT_EQ(resizes.size(), 1u);
}

TEST_F(WebLoopTest, AHiddenPageGoesToTheBackgroundOnceAndComesBackWithAWholeFrame) {
    frames(2);
    loop.visibility(false);
    // The repeated call must not notify the application again, as the list of calls at the end
    // shows.
    loop.visibility(false);
    EXPECT_EQ(frames(10), 0) << "nothing is drawn in the background";
    loop.visibility(true);
    loop.visibility(true);
    EXPECT_EQ(frames(2), 1);
    EXPECT_EQ(application.calls, (std::vector<std::string>{"background", "foreground"}));
}

// An answer from the match server posted while a frame runs (the tile's zoom ends and opens
// the match) is handed over at the start of a frame: the loop must draw one more, or the
// page sits still with the answer undelivered.
TEST_F(WebLoopTest, AWakeWhileAFrameRunsDrawsTheNextFrame) {
    frames(2);
    int frameStarts = 0;
    // Stays -1 if the action never runs, which the check after the frames tells apart from a real
    // count.
    int startsAtWake = -1;
    engine::Director* director = engine::Director::getInstance();
    director->setFrameStartHook([&frameStarts] { ++frameStarts; });
    // The pause of 0.02 s is longer than one frame of about 0.0167 s, so the wake comes inside a
    // later frame, after that frame's start was counted.
    director->getRunningScene()->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.02f), engine::CallFunc::create([&] {
                                      startsAtWake = frameStarts;
                                      loop.wake();
                                  })}));
    frames(10);
    // The hook refers to a local counter, so it is removed before the test can return.
    director->setFrameStartHook(nullptr);
    ASSERT_GE(startsAtWake, 0) << "the action ran";
    // If the wake came during start 3, the total must be 4: fewer means the wake was lost, more
    // means the loop did not come to rest.
    EXPECT_EQ(frameStarts, startsAtWake + 1)
        << "one frame starts after the wake, then the loop rests";
    loop.wake();
    EXPECT_EQ(frames(3), 1) << "a wake while idle draws one frame";
    EXPECT_EQ(frames(3), 0);
}

TEST_F(WebLoopTest, ALostContextDrawsNothingUntilItIsRestoredThenTheWholeFrame) {
    frames(2);
    loop.contextLost();
    // The touches and the new size are three reasons to draw, yet after the restore they lead to a
    // single frame.
    loop.pointer(WebLoop::Pointer::down, {10, 10});
    loop.pointer(WebLoop::Pointer::up, {10, 10});
    EXPECT_EQ(frames(5, 128, 200), 0) << "no drawing on a lost context, whatever changed";
    EXPECT_TRUE(resizes.empty()) << "the lost surface is not resized";
    loop.contextRestored();
    EXPECT_EQ(frames(3, 128, 200), 1) << "the restored canvas is drawn once, at its new size";
    EXPECT_EQ(resizes, (std::vector<std::pair<int, int>>{{128, 200}}));
    loop.contextRestored();
    EXPECT_EQ(frames(3, 128, 200), 0) << "a restore without a loss changes nothing";
}

}  // namespace
