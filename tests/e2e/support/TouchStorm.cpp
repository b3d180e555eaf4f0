/*
 * Drives a session with a random mix of touches, waits and trips to the background until the event
 * budget is spent, checking the program's state along the way. `run` samples the state first,
 * since the design size in it sets the range of the touches, and then picks one kind of step per
 * pass. `sample` refreshes `last_`, from which goals and aimed touches are derived, and hands back
 * the first failure as text. The random choices come from the one seeded generator, so the same
 * seed and the same answers repeat the storm, and `script_` keeps the lines in order.
 */
#include "tests/e2e/support/TouchStorm.h"

#include <algorithm>
#include <cstdio>

namespace {

// Touches land up to this far beyond the frame's edges, as a finger on the rim does.
constexpr float rim = 8;
// How often a state is read when no aimed touch has asked for one.
constexpr int eventsBetweenChecks = 40;

// One fixed decimal, so the shortest wait of 0.05 seconds is sent as 0.1 and does not become zero.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string point(float x, float y) {
    return number(x) + " " + number(y);
}

bool themeGoalReached(const JsonValue& state, StormGuide::Goal goal) {
    const bool modern = state["skin"].asInt() == 0;
    const bool themePage = state["scene"].asString() == "menu" && state["location"].asInt() == 3;
    return themePage && ((goal == StormGuide::Goal::modernTheme && modern) ||
                         (goal == StormGuide::Goal::classicTheme && !modern));
}

}  // namespace

TouchStorm::TouchStorm(ProgramSession& session, Options options)
    : session_(session), options_(options), random_(options.seed) {}

// The shift leaves the top 53 bits of a 64-bit draw, as many as a double holds exactly. Dividing
// by 2^53 gives a value from 0 to just below 1.
double TouchStorm::unit() {
    return static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
}

// A count of 1 or less gives 0 without using up a draw, which also keeps the remainder from
// dividing by zero.
int TouchStorm::below(int count) {
    return count <= 1 ? 0 : static_cast<int>(random_() % static_cast<std::uint64_t>(count));
}

// Counts toward the event budget; the "state" questions are put in the script but not counted.
void TouchStorm::send(const std::string& line) {
    session_.send(line);
    script_.push_back(line);
    ++events_;
}

// Unlike `sample`, this leaves `last_` and the tally of screens untouched.
JsonValue TouchStorm::state() {
    script_.push_back("state");
    return JsonValue::parse(session_.ask("state")).value_or(JsonValue());
}

std::string TouchStorm::sample(const std::function<std::string(const JsonValue&)>& check) {
    script_.push_back("state");
    const std::string answer = session_.ask("state");
    if (answer.empty()) {
        return "the program stopped answering";
    }
    std::optional<JsonValue> state = JsonValue::parse(answer);
    if (!state) {
        return "the program's state is not JSON: " + answer;
    }
    // Stored before the check runs, so after a failure `last_` and the tally already describe the
    // failing state.
    last_ = *state;
    const std::string screen = StormGuide::screenName(last_);
    ++screens_[screen];
    if (screen != lastScreen_) {
        lastScreen_ = screen;
        lastChange_ = events_;
    }
    return check(last_);
}

// With edges at 0 and 640, x falls between -8 and 648. The point is remembered as the finger's
// place, for moves and lifts that follow.
std::string TouchStorm::anyPoint() {
    fingerX_ = left_ - rim + static_cast<float>(unit()) * (right_ - left_ + 2 * rim);
    fingerY_ = bottom_ - rim + static_cast<float>(unit()) * (top_ - bottom_ + 2 * rim);
    return point(fingerX_, fingerY_);
}

// Up to 60 design points away on each axis, not clamped, so a finger can wander outside the frame.
std::string TouchStorm::pointNear(float x, float y) {
    fingerX_ = x + static_cast<float>(unit() * 120 - 60);
    fingerY_ = y + static_cast<float>(unit() * 120 - 60);
    return point(fingerX_, fingerY_);
}

// Of these waits 40% are one to three frames, 35% last up to half a second, 20% up to two seconds
// and 5% two to six seconds.
void TouchStorm::waitSomeTime() {
    const double r = unit();
    if (r < 0.40) {
        send("frames " + std::to_string(1 + below(3)));
    } else if (r < 0.75) {
        send("wait " + number(0.05 + unit() * 0.45));
    } else if (r < 0.95) {
        send("wait " + number(0.5 + unit() * 1.5));
    } else {
        send("wait " + number(2 + unit() * 4));
    }
}

// Expects a finger that is down. Only "up" and "cancel" lift it; after the other choices the next
// pass comes back here.
void TouchStorm::holdOrMove() {
    const double r = unit();
    if (r < 0.45) {
        send("move " + (chance(0.7) ? pointNear(fingerX_, fingerY_) : anyPoint()));
    } else if (r < 0.72) {
        send("up " + (chance(0.7) ? point(fingerX_, fingerY_) : pointNear(fingerX_, fingerY_)));
        touchDown_ = false;
    } else if (r < 0.80) {
        send("cancel");
        touchDown_ = false;
    } else if (r < 0.95) {
        send("frames " + std::to_string(1 + below(10)));
    } else {
        send("wait " + number(0.5 + unit() * 1.5));  // a long press
    }
}

void TouchStorm::aimedTouch(const StormGuide::Aim& aim) {
    if (aim.cell >= 0) {
        send("cell " + std::to_string(aim.cell));
        return;
    }
    const std::string at = point(aim.x, aim.y);
    fingerX_ = aim.x;
    fingerY_ = aim.y;
    const double r = unit();
    if (r < 0.6) {
        send("tap " + at);
    } else if (r < 0.85) {
        send("click " + at);
    } else {
        // The whole press is sent in one go, so `touchDown_` stays false. It drifts at most 4
        // points per axis, a small slip of the finger.
        send("down " + at);
        send("move " + point(aim.x + static_cast<float>(unit() * 8 - 4),
                             aim.y + static_cast<float>(unit() * 8 - 4)));
        send("up " + at);
    }
    // Quick second presses: an impatient player taps twice.
    if (chance(0.04)) {
        send("frames " + std::to_string(1 + below(8)));
        send((chance(0.5) ? "tap " : "click ") + at);
    }
}

void TouchStorm::chooseGoal() {
    // A few tries for a goal that the shown screen can still lead to; every mode can be
    // played from any screen.
    for (int tries = 0; tries < 8; ++tries) {
        goal_ = static_cast<StormGuide::Goal>(below(StormGuide::goalCount));
        if (StormGuide::reachable(last_, goal_)) {
            break;
        }
        // If all eight tries fail, the two-player goal remains, which `reachable` accepts from any
        // state.
        goal_ = StormGuide::Goal::twoPlayers;
    }
    // A game needs time to reach its end: the computer's turns take seconds, and many aimed
    // steps only wait for them.
    const bool page =
        goal_ == StormGuide::Goal::classicTheme || goal_ == StormGuide::Goal::modernTheme;
    // A theme page gets 30 to 89 aimed steps, a game 150 to 449.
    goalSteps_ = page ? 30 + below(60) : 150 + below(300);
}

std::string TouchStorm::run(const std::function<std::string(const JsonValue&)>& check) {
    if (std::string failure = sample(check); !failure.empty()) {
        return failure;
    }
    // The frame shows the design area scaled to fit, with bars where the aspects differ.
    const float designWidth = static_cast<float>(last_["design"]["width"].asNumber());
    const float designHeight = static_cast<float>(last_["design"]["height"].asNumber());
    const float frameWidth = static_cast<float>(options_.frameWidth);
    const float frameHeight = static_cast<float>(options_.frameHeight);
    // A 320 x 284 frame on a 640 x 1136 design scales by min(0.5, 0.25) = 0.25 and shows 1280
    // design points across, so `left_` is -320 and `right_` 960: the bars can be touched too. A
    // 160 x 284 frame fits exactly, with edges at 0 and 640.
    const float scale = std::min(frameWidth / designWidth, frameHeight / designHeight);
    left_ = (designWidth - frameWidth / scale) / 2;
    right_ = designWidth - left_;
    bottom_ = (designHeight - frameHeight / scale) / 2;
    top_ = designHeight - bottom_;
    chooseGoal();

    const StormGuide::Pick pick = [this](int count) { return below(count); };
    int sinceCheck = 0;
    // One pass may send several lines, so the count can end a little above the budget.
    while (events_ < options_.events) {
        if (++sinceCheck >= eventsBetweenChecks) {
            sinceCheck = 0;
            if (std::string failure = sample(check); !failure.empty()) {
                return failure;
            }
        }
        if (touchDown_) {
            holdOrMove();
            continue;
        }
        // Aimed touches come more often while the goal's game is being played, so that
        // stray touches on its menu button do not end every game before its result.
        const bool playing = last_["scene"].asString() == "game" &&
                             last_["mode"].asInt() == StormGuide::modeOf(goal_);
        const double r = unit();
        // While the goal's game is played, the 0.5 covers the ranges of the single stray tap and
        // click below, so those two do not occur then.
        if (r < (playing ? 0.5 : 0.3)) {
            sinceCheck = 0;
            // Aiming needs a fresh state, as `last_` may be many passes old and the control may
            // have moved or locked since.
            if (std::string failure = sample(check); !failure.empty()) {
                return failure;
            }
            if (--goalSteps_ <= 0 || !StormGuide::reachable(last_, goal_) ||
                themeGoalReached(last_, goal_)) {
                chooseGoal();
            }
            if (std::optional<StormGuide::Aim> aim = StormGuide::aim(last_, goal_, pick)) {
                aimedTouch(*aim);
                // `last_` still shows the state before the touch, so this touch went to the result
                // window, and the next goal starts from there.
                if (last_["game"]["gameOver"].asBool() && last_["window"]["open"].asBool() &&
                    last_["scene"].asString() == "game") {
                    chooseGoal();  // a game has been played to its result: on to the next
                }
            } else {
                send("wait " + number(0.2 + unit() * 0.8));
            }
        } else if (r < 0.42) {
            send("tap " + anyPoint());
        } else if (r < 0.50) {
            send("click " + anyPoint());
        } else if (r < 0.60) {
            send("down " + anyPoint());
            touchDown_ = true;
        } else if (r < 0.965) {
            waitSomeTime();
        } else if (r < 0.985) {
            // Both lines belong to one step, so no touch is sent while the program is in the
            // background.
            send("background");
            waitSomeTime();
            send("foreground");
        } else {
            // Two quick presses on one point, anywhere.
            const std::string at = anyPoint();
            send((chance(0.5) ? "tap " : "click ") + at);
            send("frames " + std::to_string(1 + below(6)));
            send((chance(0.5) ? "tap " : "click ") + at);
        }
    }
    if (touchDown_) {
        // The finger is lifted before the last sample, so the storm does not end in the middle of
        // a press.
        send(chance(0.5) ? "up " + point(fingerX_, fingerY_) : "cancel");
        touchDown_ = false;
    }
    // Covers the events sent since the previous sample, which would otherwise go unchecked.
    return sample(check);
}
