/*
 * Turns lines of text into calls on a session, by way of a table of named commands. A line is
 * split into words, the first word picks the command, and the command checks its arguments before
 * it touches the session, so a refused line normally advances nothing. Touch commands share one
 * flag for the finger, which rejects gestures out of order. The main loop feeds lines in until the
 * input or the director ends, and stops at the first command that reports an error.
 */
#include "engine/runtime/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/DecimalText.h"
#include "engine/base/Log.h"
#include "engine/input/KeyNames.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/ScriptSession.h"

namespace engine {

namespace {

// Cuts the line at the first `#`, then splits it at white space: "tap 10 20 # start" gives the
// three words tap, 10 and 20. Without a `#`, find returns npos and substr keeps the whole line. A
// blank or comment line gives no words, which runLine takes as nothing to do.
std::vector<std::string> tokens(const std::string& line) {
    std::string content = line.substr(0, line.find('#'));
    std::istringstream in(content);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Fills error only on a mismatch, so a command can return false at once and leave the message to
// runLine, which puts the command's name before it.
bool expectCount(const std::vector<std::string>& arguments, std::size_t count, const char* usage,
                 std::string& error) {
    if (arguments.size() != count) {
        error = std::string("usage: ") + usage;
        return false;
    }
    return true;
}

// The text after a command's name and the one blank that ends it, without the line's end.
std::string rawRest(const std::string& line, const std::string& name) {
    // The name is the first word of the line, so its first occurrence is the command itself, even
    // when the text repeats it or blanks stand before it.
    const std::size_t start = line.find(name);
    std::string rest =
        start == std::string::npos ? std::string() : line.substr(start + name.size());
    // Only one separator goes; further blanks belong to the text. With two blanks after the name,
    // "type  hi" gives " hi".
    if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
        rest.erase(0, 1);
    }
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) {
        rest.pop_back();
    }
    return rest;
}

}  // namespace

ScriptRunner::ScriptRunner(ScriptSession& session, std::ostream& out, std::ostream& err,
                           Application* application)
    : context_{session, out, application}, err_(err) {
    // The built-in commands go in first, so a host that registers a command of the same name
    // afterwards replaces the built-in one. The context and err_ hold references: the session and
    // both streams must outlive the runner.
    registerBuiltIns();
}

void ScriptRunner::registerCommand(const std::string& name, Command command) {
    commands_[name] = std::move(command);
    // A name that was raw before must lose its mark, or the new command would get the rest of the
    // line as one argument instead of separate words.
    rawCommands_.erase(name);
}

void ScriptRunner::registerRawCommand(const std::string& name, Command command) {
    commands_[name] = std::move(command);
    // Only the presence of the name is tested in runLine; the stored value is not read.
    rawCommands_[name] = true;
}

// Drops one leading plus sign before the decimal parser sees the text, so that "+5" is handed on
// as "5".
bool ScriptRunner::parseNumber(const std::string& text, double& value) {
    std::string_view number(text);
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
    }
    return parseDecimal(number, value);
}

bool ScriptRunner::parsePoint(const std::vector<std::string>& arguments, float& x, float& y,
                              std::string& error) {
    // Both numbers are parsed into locals first, so x and y stay untouched when either of them is
    // bad.
    double px = 0.0;
    double py = 0.0;
    if (arguments.size() != 2 || !parseNumber(arguments[0], px) || !parseNumber(arguments[1], py)) {
        error = "needs two numbers X Y";
        return false;
    }
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    return true;
}

// Quotes text as a JSON string and keeps the result valid UTF-8 whatever bytes come in. Control
// characters are escaped, ASCII is copied, and each longer sequence is checked before it is copied
// whole.
std::string ScriptRunner::jsonString(const std::string& text) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            // Pass well-formed UTF-8 through; anything else becomes U+FFFD.
            std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
            // The lead byte gives the length: C3 means two bytes, E2 three, F0 four. Stray
            // continuation bytes and C0 or C1 get 0; F5 and above get 3 from the chain and are
            // refused here. The size test keeps a sequence cut off at the end of the text from
            // being read past it.
            bool valid = length != 0 && c < 0xF5 && i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k) {
                valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            }
            // The lead byte alone does not rule out every bad sequence. After E0 a second byte
            // below A0 is an overlong form, and after ED one from A0 up is a surrogate; neither is
            // valid UTF-8.
            if (valid && length == 3) {
                auto c1 = static_cast<unsigned char>(text[i + 1]);
                valid = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
            } else if (valid && length == 4) {
                // The same for four bytes: after F0 a second byte below 90 is overlong, and after
                // F4 one from 90 up lies beyond U+10FFFF.
                auto c1 = static_cast<unsigned char>(text[i + 1]);
                valid = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
            }
            if (valid) {
                out.append(text, i, length);
                i += length;
            } else {
                out += "\xEF\xBF\xBD";
                // Moves on by one byte only, so that a valid character right after a broken lead
                // byte is still found. C3 followed by "A" gives U+FFFD and then "A".
                ++i;
            }
        }
    }
    out += '"';
    return out;
}

// Wraps the steps of a gesture in the checks they share. The two flags describe the finger before
// and after: down is false/true, move true/true, up true/false, and tap and click false/false,
// since they lift the finger themselves. The stored function holds `this` to reach touchDown_, so
// it must not be used after the runner is gone.
void ScriptRunner::registerTouchCommand(const std::string& name, bool needsTouchDown,
                                        bool leavesTouchDown, TouchSteps steps) {
    registerCommand(name, [this, needsTouchDown, leavesTouchDown, steps = std::move(steps)](
                              const auto& args, Context& c, std::string& error) {
        float x = 0.0f;
        float y = 0.0f;
        if (!parsePoint(args, x, y, error)) {
            return false;
        }
        if (needsTouchDown && !touchDown_) {
            error = "no touch is down";
            return false;
        }
        if (!needsTouchDown && touchDown_) {
            error = "a touch is down already";
            return false;
        }
        // Changed only once the point and the finger's state have passed, so a refused command
        // leaves the state as it was.
        touchDown_ = leavesTouchDown;
        steps(c.session, Vec2{x, y});
        return true;
    });
}

void ScriptRunner::registerBuiltIns() {
    registerCommand("wait", [](const auto& args, Context& c, std::string& error) {
        double seconds = 0.0;
        if (!expectCount(args, 1, "wait SECONDS", error)) {
            return false;
        }
        if (!parseNumber(args[0], seconds) || seconds < 0.0) {
            error = "wait needs a number of seconds, 0 or more";
            return false;
        }
        // Checked here as well as in ScriptSession::advance, because advance only logs a refusal
        // and returns nothing; the script would run on as if the time had passed.
        if (seconds > ScriptSession::longestAdvanceSeconds) {
            error = "wait takes at most 86400 seconds (one day) at a time";
            return false;
        }
        c.session.advance(seconds);
        return true;
    });
    registerCommand("frames", [](const auto& args, Context& c, std::string& error) {
        if (!expectCount(args, 1, "frames N", error)) {
            return false;
        }
        int count = 0;
        const std::string& text = args[0];
        auto result = std::from_chars(text.data(), text.data() + text.size(), count);
        // The parse must use up the whole word: "12x" stops before the x and is refused, as is
        // "1.5". A number too large for int comes back as an error code, not as a wrapped count.
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() || count < 0) {
            error = "frames needs a whole number, 0 or more";
            return false;
        }
        c.session.stepFrames(count);
        return true;
    });
    // Each touch command checks the finger's state, delivers its events and runs one frame
    // after each of them.
    registerTouchCommand("down", false, true, [](ScriptSession& session, Vec2 point) {
        session.touchDown(point);
        session.stepFrame();
    });
    registerTouchCommand("move", true, true, [](ScriptSession& session, Vec2 point) {
        session.touchMove(point);
        session.stepFrame();
    });
    registerTouchCommand("up", true, false, [](ScriptSession& session, Vec2 point) {
        session.touchUp(point);
        session.stepFrame();
    });
    // Not built with registerTouchCommand, since that one requires a point and a cancel has none;
    // the checks on the finger are therefore repeated here.
    registerCommand("cancel", [this](const auto& args, Context& c, std::string& error) {
        if (!expectCount(args, 0, "cancel", error)) {
            return false;
        }
        if (!touchDown_) {
            error = "no touch is down";
            return false;
        }
        touchDown_ = false;
        c.session.touchCancel();
        c.session.stepFrame();
        return true;
    });
    registerTouchCommand("tap", false, false, [](ScriptSession& session, Vec2 point) {
        session.touchDown(point);
        session.stepFrame();
        session.touchUp(point);
        session.stepFrame();
    });
    // Both events before one frame, as a quick click of a mouse can arrive.
    registerTouchCommand("click", false, false, [](ScriptSession& session, Vec2 point) {
        session.touchDown(point);
        session.touchUp(point);
        session.stepFrame();
    });
    // A key press by its SDL name; a name of two words ("Keypad Enter") takes both.
    registerCommand("key", [](const auto& args, Context& c, std::string& error) {
        std::string name;
        for (const std::string& word : args) {
            // Puts back the single blanks that splitting removed: the words Keypad and Enter
            // become "Keypad Enter". Several blanks between them in the script make no difference.
            name += (name.empty() ? "" : " ") + word;
        }
        const std::optional<std::string> key = key_names::canonical(name);
        if (!key) {
            error =
                "usage: key NAME (a key by its SDL name: Left, Right, Up, Down, Return, Space, "
                "Escape, a letter or a digit)";
            return false;
        }
        // Sends the name as canonical returned it, not as the script spelled it.
        c.session.keyPress(*key);
        c.session.stepFrame();
        return true;
    });
    registerRawCommand("type", [](const auto& args, Context& c, std::string& error) {
        // A raw command gets one argument even when nothing follows its name, so the empty text
        // has to be tested as well as the empty list.
        if (args.empty() || args[0].empty()) {
            error = "usage: type TEXT (the rest of the line, UTF-8)";
            return false;
        }
        c.session.typeText(args[0]);
        c.session.stepFrame();
        return true;
    });
    registerCommand("shot", [](const auto& args, Context& c, std::string& error) {
        if (!expectCount(args, 1, "shot FILE.png", error)) {
            return false;
        }
        std::string why;
        if (!c.session.saveScreenshot(args[0], why)) {
            error = "cannot write " + args[0] + ": " + why;
            return false;
        }
        return true;
    });
    registerCommand("log", [](const auto& args, Context& c, std::string& error) {
        if (!expectCount(args, 0, "log", error)) {
            return false;
        }
        // Builds the whole array before printing, so each answer is one line that a reader can
        // parse by itself. With nothing recorded it is [].
        std::string json = "[";
        bool first = true;
        for (const std::string& line : takeRecordedLog()) {
            json += first ? "" : ",";
            json += jsonString(line);
            first = false;
        }
        json += "]";
        c.out << json << std::endl;
        return true;
    });
    registerCommand("sounds", [](const auto& args, Context& c, std::string& error) {
        if (!expectCount(args, 0, "sounds", error)) {
            return false;
        }
        std::string json = "[";
        bool first = true;
        // Taking the effects rather than looking at them is what makes each answer start where the
        // last one ended. Each entry comes out in the form
        // {"file":"a.wav","pitch":1,"pan":0,"gain":1}.
        for (const PlayedEffect& effect : AudioEngine::getInstance()->takePlayedEffects()) {
            json += first ? "{" : ",{";
            json += "\"file\":" + jsonString(effect.file) +
                    ",\"pitch\":" + shortestDecimal(effect.pitch) +
                    ",\"pan\":" + shortestDecimal(effect.pan) +
                    ",\"gain\":" + shortestDecimal(effect.gain) + "}";
            first = false;
        }
        json += "]";
        c.out << json << std::endl;
        return true;
    });
    registerCommand("background", [](const auto& args, Context& c, std::string& error) {
        if (!expectCount(args, 0, "background", error)) {
            return false;
        }
        // The application is optional for a runner, so the commands that need it refuse the line
        // instead of calling through null.
        if (c.application == nullptr) {
            error = "no application to send to the background";
            return false;
        }
        // Calls the application directly and runs no frame; a script that wants to see the effect
        // on screen has to advance frames itself. The foreground command works the same way.
        c.application->applicationDidEnterBackground();
        return true;
    });
    registerCommand("foreground", [](const auto& args, Context& c, std::string& error) {
        if (!expectCount(args, 0, "foreground", error)) {
            return false;
        }
        if (c.application == nullptr) {
            error = "no application to bring back";
            return false;
        }
        c.application->applicationWillEnterForeground();
        return true;
    });
}

// Looks up the first word and runs its command. It does not throw away the state of earlier lines,
// so a host can feed lines one at a time and a touch begun on one line can end on a later one.
bool ScriptRunner::runLine(const std::string& line, std::string& error) {
    std::vector<std::string> words = tokens(line);
    if (words.empty()) {
        return true;
    }
    auto it = commands_.find(words[0]);
    if (it == commands_.end()) {
        error = "unknown command '" + words[0] + "'";
        return false;
    }
    std::vector<std::string> arguments(words.begin() + 1, words.end());
    if (rawCommands_.count(words[0]) != 0) {
        // Goes back to the untouched line, since the split words have already lost the `#` and the
        // exact blanks.
        arguments = {rawRest(line, words[0])};
    }
    // Works on a copy, so that a command which registers another one under its own name does not
    // destroy the function while it runs.
    Command command = it->second;
    if (!command(arguments, context_, error)) {
        // A host's command may fail without a message; the error still has to say something.
        if (error.empty()) {
            error = "command '" + words[0] + "' failed";
        }
        error = words[0] + ": " + error;
        return false;
    }
    return true;
}

int ScriptRunner::run(std::istream& input) {
    std::string line;
    int number = 0;
    // The director is asked before the read, so once the program wants to end no further line is
    // waited for, which matters when the input is a pipe that stays open.
    while (!Director::getInstance()->isEnding() && std::getline(input, line)) {
        // Blank and comment lines count too, so the number in the error matches the one an editor
        // shows.
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string error;
        if (!runLine(line, error)) {
            err_ << "script line " << number << ": " << error << std::endl;
            return badLineStatus;
        }
        // Covers commands that write to the stream without flushing it themselves.
        context_.out.flush();
    }
    return 0;
}

}  // namespace engine
