#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/support/JsonValue.h"
#include "tests/e2e/support/ProgramSession.h"
#include "tests/e2e/support/StormGuide.h"

// A seeded, repeatable storm of script events over a running program: downs, moves, ups,
// cancels, taps, one-frame clicks, short and long waits, trips to the background and back,
// anywhere on the frame (the bars beside or above the design area included), mixed with
// touches aimed at the controls of what is shown, toward one goal screen after another. The
// program's own random source is seeded too, so a seed repeats exactly, and every line sent
// is kept: played to the program again, it leads to the same place.
class TouchStorm {
  public:
    struct Options {
        std::uint64_t seed = 1;
        int events = 1000;
        // The program's frame in pixels (its --frame-size).
        int frameWidth = 160;
        int frameHeight = 284;
    };

    TouchStorm(ProgramSession& session, Options options);

    // Sends every event, then lets the finger up and the program back to the foreground. Each
    // `state` read on the way goes to `check`; an answer that is not empty stops the storm.
    // Returns why it stopped early, or nothing when every event was sent.
    std::string run(const std::function<std::string(const JsonValue&)>& check);

    // A line sent by the test itself, kept with the storm's own (for the way back to the
    // menu afterwards, so that the kept script leads to where the test ended).
    void send(const std::string& line);
    JsonValue state();

    int eventsSent() const { return events_; }
    // Every line sent, `state` reads included, in order.
    const std::vector<std::string>& script() const { return script_; }
    // How many `state` reads showed each screen.
    const std::map<std::string, int>& screensSeen() const { return screens_; }
    const JsonValue& lastState() const { return last_; }
    // The event after which a `state` read first showed the screen shown last.
    int lastScreenChangeEvent() const { return lastChange_; }

  private:
    // Reads the state; a failure text when the program is gone or `check` objects.
    std::string sample(const std::function<std::string(const JsonValue&)>& check);

    double unit();
    int below(int count);
    bool chance(double p) { return unit() < p; }
    std::string anyPoint();
    std::string pointNear(float x, float y);
    void waitSomeTime();
    void holdOrMove();
    void aimedTouch(const StormGuide::Aim& aim);
    void chooseGoal();

    ProgramSession& session_;
    Options options_;
    std::mt19937_64 random_;
    std::vector<std::string> script_;
    std::map<std::string, int> screens_;
    JsonValue last_;
    int events_ = 0;
    std::string lastScreen_;
    int lastChange_ = 0;
    bool touchDown_ = false;
    float fingerX_ = 0;
    float fingerY_ = 0;
    // The part of the design plane the frame shows, bars included.
    float left_ = 0;
    float bottom_ = 0;
    float right_ = 640;
    float top_ = 1136;
    StormGuide::Goal goal_ = StormGuide::Goal::twoPlayers;
    int goalSteps_ = 0;
};
