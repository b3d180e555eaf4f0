/*
 * Feeds text scripts to a ScriptRunner and checks what they do to the engine: frames stepped,
 * touches, keys and typed text delivered, answers printed, bad lines refused. The fixture holds
 * one headless session with a scene already running; a test installs listeners or commands, runs a
 * script, and compares what was recorded with the frame count at which it arrived. Director, log
 * and audio records are reached through global calls, so the fixture empties the records first and
 * tests take their keyboard listeners off again. The last test goes through runHeadless with an
 * application instead of the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ImageCodec.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/runtime/ScriptRunner.h"
#include "tests/engine/support/EngineTestSupport.h"

using namespace engine;

namespace {

// Hands out one line per read and notes what had been answered before each line was read.
class LineFeed : public std::streambuf {
  public:
    LineFeed(std::vector<std::string> lines, const std::ostringstream& answers)
        : lines_(std::move(lines)), answers_(answers) {}
    std::vector<std::string> answeredBeforeLine;

  protected:
    // Called by the stream when its buffer is used up, so one call stands for one line being asked
    // for. The snapshot is taken before the line is handed over, and the end of input adds none:
    // three lines give three entries. The added line feed keeps even an empty line from making an
    // empty buffer, which current_[0] relies on.
    int_type underflow() override {
        if (next_ >= lines_.size()) {
            return traits_type::eof();
        }
        answeredBeforeLine.push_back(answers_.str());
        current_ = lines_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }

  private:
    std::vector<std::string> lines_;
    // Read afresh at each line, so the stream given to the constructor must outlive this buffer.
    const std::ostringstream& answers_;
    std::size_t next_ = 0;
    // Holds the characters the stream is reading through the setg pointers, so it may only change
    // once they are used up.
    std::string current_;
};

// Gives each test a fresh session of 100 by 200 with an equal design size, so a design unit is one
// pixel, and a plain coloured layer as the running scene.
class Script : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogEcho(false);
        ASSERT_TRUE(session.isReady());
        Director::getInstance()->setDesignResolutionSize(100, 200);
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(10, 20, 30, 255)));
        Director::getInstance()->runWithScene(scene);
        // Both calls are made for their side effect: they drop what was recorded up to here, so a
        // test that compares the whole log or sound list sees only its own entries.
        takeRecordedLog();
        AudioEngine::getInstance()->takePlayedEffects();
    }
    // Each call feeds the same runner, so answers in `out` and registered commands add up over a
    // test.
    int run(const std::string& script) {
        std::istringstream in(script);
        return runner.run(in);
    }
    void listenForTouches() {
        RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
        // Notes the kind of event, the frame count at its arrival and the rounded position, as in
        // "move 36 32,41". The lambda is copied into the four handlers and keeps `this`, so the
        // listener must not be called once the fixture is gone. lround takes halves away from
        // zero, which turns 31.5 into 32.
        auto note = [this](const char* what, Touch* touch) {
            touches.push_back(
                std::string(what) + " " + std::to_string(Director::getInstance()->getFrameCount()) +
                " " + std::to_string(static_cast<int>(std::lround(touch->getLocation().x))) + "," +
                std::to_string(static_cast<int>(std::lround(touch->getLocation().y))));
        };
        listener->onTouchBegan = [note](Touch* t) {
            note("down", t);
            return true;
        };
        listener->onTouchMoved = [note](Touch* t) { note("move", t); };
        listener->onTouchEnded = [note](Touch* t) { note("up", t); };
        listener->onTouchCancelled = [note](Touch* t) { note("cancel", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener,
                                                                                         1);
    }

    // The order of these members matters. The runner is given the session and both streams, so it
    // is declared after them; destruction goes the other way, which drops the runner and the scene
    // reference before the session, and the folder last.
    enginetest::TemporaryFolder folder;
    HeadlessSession session{HeadlessSession::Options{100, 200}};
    RefPtr<Scene> scene;
    std::ostringstream out;
    std::ostringstream err;
    ScriptRunner runner{session, out, err};
    std::vector<std::string> touches;
};

TEST_F(Script, TimeAndTouchCommandsStepTheFrameClock) {
    listenForTouches();
    // The first two lines take 2 + 30 frames, half a second being thirty. The tap then uses frames
    // 32 and 33, the click only 34, and the five single touch commands one each from 35 to 39,
    // which leaves the count at 40. The cancel names no place and reports the last one, 1,1.
    EXPECT_EQ(run("frames 2\n"
                  "wait 0.5   # thirty frames\n"
                  "\n"
                  "# a comment line\n"
                  "tap 10 20\n"
                  "click 50 60\n"
                  "down 30 40\n"
                  "move 31.5 41\n"
                  "up 32 42\n"
                  "down 1 1\n"
                  "cancel\n"),
              0)
        << err.str();
    // Each event arrives between two frames: after frame 32, the tap's down; its up one
    // frame later. A click's down and up arrive together, before one frame.
    EXPECT_EQ(touches, (std::vector<std::string>{"down 32 10,20", "up 33 10,20", "down 34 50,60",
                                                 "up 34 50,60", "down 35 30,40", "move 36 32,41",
                                                 "up 37 32,42", "down 38 1,1", "cancel 39 1,1"}));
    EXPECT_EQ(Director::getInstance()->getFrameCount(), 40u);
}

// Keys reach the keyboard listeners by their SDL names, in any letter case, each before one
// frame; the first listener that uses a key keeps it from the others, and one removed while a
// key is handed round gets nothing more.
TEST_F(Script, KeyPressesReachTheListenersByNameBeforeAFrame) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    std::vector<std::string> first;
    std::vector<std::string> second;
    auto keeper = EventListenerKeyboard::create();
    auto other = EventListenerKeyboard::create();
    keeper->onKeyPressed = [&](const std::string& key) {
        first.push_back(key + " " + std::to_string(Director::getInstance()->getFrameCount()));
        // Removes the other listener while this very key is being handed round, then returns
        // false. The other would otherwise get Escape next, and Space after it, so both must be
        // missing from `second`.
        if (key == "Escape") {
            dispatcher->removeKeyboardListener(other.get());
        }
        // Only U is used up here, which is why `second` has Right, Return and Keypad Enter but no
        // U.
        return key == "U";
    };
    other->onKeyPressed = [&](const std::string& key) {
        second.push_back(key);
        return true;
    };
    dispatcher->addKeyboardListener(keeper);
    dispatcher->addKeyboardListener(other);
    EXPECT_EQ(run("frames 1\nkey right\nkey u\nkey RETURN\nkey Keypad Enter\nkey Escape\n"
                  "key Space\n"),
              0)
        << err.str();
    EXPECT_EQ(first, (std::vector<std::string>{"Right 1", "U 2", "Return 3", "Keypad Enter 4",
                                               "Escape 5", "Space 6"}));
    EXPECT_EQ(second, (std::vector<std::string>{"Right", "Return", "Keypad Enter"}));
    EXPECT_EQ(Director::getInstance()->getFrameCount(), 7u);
    // The handlers refer to local variables of this test, so none may stay registered after it.
    // The other listener went during Escape, and the count of 0 confirms that both are gone.
    dispatcher->removeKeyboardListener(keeper.get());
    EXPECT_EQ(dispatcher->keyboardListenerCount(), 0u);
}

// Typed text is the rest of the line as it stands, `#` and blanks included, and goes first to a
// listener added ahead of the others (a field that takes the keyboard).
TEST_F(Script, TypedTextReachesTheListenerAddedFirstWithEveryCharacter) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    std::vector<std::string> field;
    std::vector<std::string> others;
    auto shortcuts = EventListenerKeyboard::create();
    shortcuts->onTextInput = [&](const std::string& text) {
        others.push_back(text);
        return true;
    };
    auto typing = EventListenerKeyboard::create();
    typing->onTextInput = [&](const std::string& text) {
        field.push_back(text + " " + std::to_string(Director::getInstance()->getFrameCount()));
        return true;
    };
    dispatcher->addKeyboardListener(shortcuts);
    // The second argument puts this listener ahead of the one added before it. As its handler
    // returns true, the text stops there and `others` stays empty.
    dispatcher->addKeyboardListener(typing, true);
    EXPECT_EQ(run("type Ann #1  \r\ntype Ёжик\n"), 0) << err.str();
    // The two blanks at the end of the first line are kept and its carriage return is dropped; the
    // third blank is the one the handler puts before the frame number. The second text arrives at
    // frame 1, so typing takes one frame too.
    EXPECT_EQ(field, (std::vector<std::string>{"Ann #1   0", "Ёжик 1"}));
    EXPECT_TRUE(others.empty());
    // Without any text the command is refused rather than sending an empty string.
    EXPECT_EQ(run("type\n"), ScriptRunner::badLineStatus);
    dispatcher->removeKeyboardListener(typing.get());
    dispatcher->removeKeyboardListener(shortcuts.get());
}

TEST_F(Script, LogAndSoundsAnswerAsJsonSinceTheLastAsk) {
    log("first line");
    log("quote \" backslash \\ tab \t end");
    // The files need not exist: a request to play is recorded with its values all the same, and
    // the failed loading only adds log lines.
    AudioEngine::getInstance()->playEffect("nothing-here.mp3", false, 1.1f, 0.0f, 1.0f);
    AudioEngine::getInstance()->playEffect("tick.mp3", false, 1.2f, -1.0f, 0.5f);
    takeRecordedLog();  // the lines about the missing sounds
    log("after");
    // Asking empties the record, so the second `log` and the second `sounds` both answer with an
    // empty list. Numbers come out short: the float 1.1f is written as 1.1.
    EXPECT_EQ(run("log\nlog\nsounds\nsounds\n"), 0) << err.str();
    EXPECT_EQ(out.str(),
              "[\"after\"]\n"
              "[]\n"
              "[{\"file\":\"nothing-here.mp3\",\"pitch\":1.1,\"pan\":0,\"gain\":1},"
              "{\"file\":\"tick.mp3\",\"pitch\":1.2,\"pan\":-1,\"gain\":0.5}]\n"
              "[]\n");
    EXPECT_EQ(ScriptRunner::jsonString("a\"b\\c\nd\x01\xC3\xA9\xFF"),
              "\"a\\\"b\\\\c\\nd\\u0001\xC3\xA9\xEF\xBF\xBD\"");
}

TEST_F(Script, EachAnswerIsWrittenBeforeTheNextLineIsRead) {
    // A caller that waits for an answer before sending its next line would hang if the runner read
    // ahead or held its output back. Entry 1 is what stood in `out` when "frames 1" was asked for,
    // so the first answer must already be there.
    LineFeed feed({"log", "frames 1", "log"}, out);
    std::istream in(&feed);
    log("one");
    EXPECT_EQ(runner.run(in), 0);
    ASSERT_EQ(feed.answeredBeforeLine.size(), 3u);
    EXPECT_EQ(feed.answeredBeforeLine[1], "[\"one\"]\n");
}

// A script that must fail, the line it fails on, counted from 1, and a piece of text the error
// message must contain.
struct BadLine {
    const char* script;
    int line;
    const char* mentions;
};

TEST_F(Script, ABadLineStopsTheRunWithItsNumber) {
    // Cases with a good first line show that the number is that of the failing line, not of the
    // script's start. The two `shot` cases fail differently: a missing folder can't be opened for
    // writing, while on Linux /dev/full opens and then refuses the data. `background` fails
    // because this runner was made from a session alone, without an application.
    const BadLine cases[] = {
        {"frames 1\njump 3\nframes 1\n", 2, "unknown command 'jump'"},
        {"wait\n", 1, "wait"},
        {"wait -1\n", 1, "wait"},
        {"wait soon\n", 1, "wait"},
        // Far more frames than the clock counts: refused, not wrapped round to a short wait.
        {"wait 1e12\n", 1, "at most 86400 seconds"},
        {"wait 1e300\n", 1, "at most 86400 seconds"},
        {"frames 1.5\n", 1, "frames"},
        {"tap 10\n", 1, "tap"},
        {"click 10\n", 1, "click"},
        {"down 1 1\nclick 2 2\n", 2, "down already"},
        {"down 1 2 3\n", 1, "down"},
        {"move 1 2\n", 1, "no touch is down"},
        {"down 1 1\ndown 2 2\n", 2, "down already"},
        {"up 1 1\n", 1, "no touch is down"},
        {"cancel\n", 1, "no touch is down"},
        {"log now\n", 1, "log"},
        {"shot /nonexistent-folder/x.png\n", 1, "shot"},
        {"shot /dev/full\n", 1, "cannot write /dev/full"},  // a full disk
        {"background\n", 1, "no application"},
        {"key\n", 1, "usage: key NAME"},
        {"key Rightt\n", 1, "usage: key NAME"},
        {"key Keypad\n", 1, "usage: key NAME"},
    };
    for (const BadLine& c : cases) {
        std::ostringstream answers;
        std::ostringstream errors;
        // A new runner for each case, since some scripts stop with a touch still down, and that
        // must not reach the later cases that expect "no touch is down".
        ScriptRunner fresh(session, answers, errors);
        std::istringstream in(c.script);
        EXPECT_EQ(fresh.run(in), ScriptRunner::badLineStatus) << c.script;
        EXPECT_NE(errors.str().find("line " + std::to_string(c.line) + ":"), std::string::npos)
            << c.script << " → " << errors.str();
        EXPECT_NE(errors.str().find(c.mentions), std::string::npos) << errors.str();
    }
}

TEST_F(Script, ShotWritesTheCurrentFrame) {
    std::string file = folder.file("frame.png");
    // A frame has to be drawn before the shot, or the scene's colour would not be in the picture
    // yet.
    EXPECT_EQ(run("frames 1\nshot " + file + "\n"), 0) << err.str();
    Image picture;
    std::string error;
    ASSERT_TRUE(Engine::imageCodec()->load(file, picture, error)) << error;
    EXPECT_EQ(picture.width, 100);
    EXPECT_EQ(picture.pixel(50, 100), Color4B(10, 20, 30, 255));
}

TEST_F(Script, TheProgramAddsCommandsAndMayEndTheRun) {
    std::vector<std::string> seen;
    runner.registerCommand(
        "say", [&](const std::vector<std::string>& args, ScriptRunner::Context& c, std::string&) {
            // The arguments come without the command's own name, and c.out is the same stream the
            // runner answers on.
            seen.insert(seen.end(), args.begin(), args.end());
            c.out << "said" << std::endl;
            return true;
        });
    // Ending the Director stops the run with status 0 before the next line. Were that line read,
    // its unknown command would give badLineStatus instead.
    runner.registerCommand("quit", [](const auto&, ScriptRunner::Context&, std::string&) {
        Director::getInstance()->end();
        return true;
    });
    EXPECT_EQ(run("say hello there\nquit\nthis line is never read\n"), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"hello", "there"}));
    EXPECT_EQ(out.str(), "said\n");
}

// Keeps the order of the life-cycle calls it gets. With `launches` set to false it starts no scene
// and reports that the launch failed.
class RecordingApplication : public Application {
  public:
    bool launches = true;
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        if (launches) {
            RefPtr<Scene> scene = Scene::create();
            Director::getInstance()->runWithScene(scene);
        }
        return launches;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

TEST(HeadlessRun, LaunchesTheApplicationThenFollowsTheScript) {
    setLogEcho(false);
    RecordingApplication app;
    std::istringstream script("frames 1\nbackground\nforeground\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runHeadless(app, {}, script, out, err), 0) << err.str();
    // The whole list is compared, so a missing, repeated or extra life-cycle call fails the test.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launched", "background", "foreground"}));

    RecordingApplication failing;
    failing.launches = false;
    std::istringstream unused("frames 1\n");
    // The script alone would succeed, so the 1 comes from the failed launch.
    EXPECT_EQ(runHeadless(failing, {}, unused, out, err), 1);
}

}  // namespace
