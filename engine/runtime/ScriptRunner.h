#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"

namespace engine {

class Application;
class ScriptSession;

// Drives a script session (headless, or a host's live loop) from a line-oriented script, read line
// by line as lines arrive (a pipe works), each answer flushed at once. Built-in commands
// (coordinates in design points, origin bottom-left, y up):
//
//   wait SECONDS   advance whole frames for that long (rounded to the nearest frame), at
//                  most a day
//   frames N       advance N frames
//   down X Y       a touch begins at (X, Y), then one frame runs
//   move X Y       the touch moves there, then one frame runs
//   up X Y         the touch ends there, then one frame runs
//   cancel         the touch is cancelled, then one frame runs
//   tap X Y        down then up at the same point on consecutive frames (two frames)
//   click X Y      down and up at the same point together, then one frame
//   key NAME       a key press by its SDL name (Right, Return, Escape, U), then one frame
//   type TEXT      the rest of the line (UTF-8, `#` and blanks included) typed into the field
//                  that takes the keyboard, then one frame
//   shot FILE.png  writes the current frame as a PNG picture
//   log            prints the log lines written since the last `log` as one JSON array
//   sounds         prints the effects started since the last `sounds` as a JSON array of
//                  {"file", "pitch", "pan", "gain"} objects
//   background     the application goes to the background (as when minimised)
//   foreground     it comes back
//
// Blank lines and everything from a `#` on are ignored (but for the text of `type`). A bad line
// (unknown command, wrong arguments, a touch command out of order, a failed screenshot) stops the
// run with its line number on the error stream and exit status 2. The run ends with status 0 at the
// end of the input or when the program asks the director to end.
class ScriptRunner {
  public:
    struct Context {
        ScriptSession& session;
        std::ostream& out;
        Application* application;
    };
    // Returns false with a message for a bad line.
    using Command = std::function<bool(const std::vector<std::string>& arguments, Context& context,
                                       std::string& error)>;

    ScriptRunner(ScriptSession& session, std::ostream& out, std::ostream& err,
                 Application* application = nullptr);

    // Adds a command; one of the same name is replaced.
    void registerCommand(const std::string& name, Command command);
    // A command that takes the rest of its line as it stands, as its one argument (empty when
    // nothing follows the name): text to type, in which `#` and blanks are text.
    void registerRawCommand(const std::string& name, Command command);
    bool hasCommand(const std::string& name) const { return commands_.count(name) != 0; }

    int run(std::istream& input);
    // Runs one line; false with a message when it is bad.
    bool runLine(const std::string& line, std::string& error);

    static constexpr int badLineStatus = 2;

    // Helpers for commands.
    static bool parseNumber(const std::string& text, double& value);
    static bool parsePoint(const std::vector<std::string>& arguments, float& x, float& y,
                           std::string& error);
    static std::string jsonString(const std::string& text);

  private:
    using TouchSteps = std::function<void(ScriptSession& session, Vec2 point)>;

    void registerBuiltIns();
    // A command "NAME X Y" that needs the finger up (or down) and leaves it down (or up).
    void registerTouchCommand(const std::string& name, bool needsTouchDown, bool leavesTouchDown,
                              TouchSteps steps);

    Context context_;
    std::ostream& err_;
    std::map<std::string, Command> commands_;
    std::map<std::string, bool> rawCommands_;
    bool touchDown_ = false;
};

}  // namespace engine
