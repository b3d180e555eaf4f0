/*
 * Turns the command line into a DesktopProgramOptions and holds the text of the help. Parsing
 * walks the arguments once, taking a value either from behind an equals sign or from the argument
 * that follows, and checks which options go together only after the walk. Mistakes do not stop the
 * walk: the first message is kept in the result beside the options read so far, so a caller must
 * look at ok() before it uses them. A request for help overrides every mistake.
 */
#include "hosts/desktop/DesktopProgramOptions.h"

#include "scenes/matches/OnlineMatchEvents.h"

#include <charconv>
#include <limits>

#include "hosts/net/ServerAddress.h"

namespace {

// Both limits are inclusive and apply to each side. The message for a bad --frame-size is built
// from them, so changing them here changes the check and the text together.
constexpr int minFrameSide = 16;
constexpr int maxFrameSide = 16384;

// Accepts digits only, for signed and unsigned targets alike: from_chars would take "-5" for an
// int, so a leading sign is refused first. On false, `value` may still have been written ("12a"
// leaves 12 in it), so callers must not use it then.
template <typename Number>
bool parseWhole(std::string_view text, Number& value) {
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return false;
    }
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that is no digit and still reports success: "640px"
    // gives 640 with `stop` at the "p", which the comparison with `end` refuses. A number too
    // large for the type comes back as an error status.
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    return status == std::errc() && stop == end;
}

// "640x1136" is cut at index 3 into 640 and 1136. Only the first cross cuts, so in "640x480x2" the
// height part is "480x2" and fails, as does the empty width of "x480".
std::optional<DesktopProgramOptions::FrameSize> parseFrameSize(std::string_view text) {
    const std::size_t cross = text.find_first_of("xX");
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    DesktopProgramOptions::FrameSize size;
    if (!parseWhole(text.substr(0, cross), size.width) ||
        !parseWhole(text.substr(cross + 1), size.height)) {
        return std::nullopt;
    }
    // Only the range is checked, not the shape: 16x16384 and the landscape 1136x640 both pass.
    if (size.width < minFrameSide || size.height < minFrameSide || size.width > maxFrameSide ||
        size.height > maxFrameSide) {
        return std::nullopt;
    }
    return size;
}

// The quotes make an empty or blank value visible in a message, as ''. Nothing inside the text is
// escaped.
std::string quoted(std::string_view text) {
    std::string result = "'";
    result += text;
    result += "'";
    return result;
}

}  // namespace

// An option given twice keeps its last good value: "--lang en --lang ru" ends as ru.
DesktopProgramOptions::Parsed DesktopProgramOptions::parse(
    std::span<const std::string_view> arguments) {
    Parsed parsed;
    DesktopProgramOptions& options = parsed.options;
    // Keeps the first message, because one mistake often causes the next: "--foo bar" first
    // reports the unknown option '--foo', and the complaint about the stray 'bar' that follows is
    // dropped.
    auto fail = [&parsed](std::string message) {
        if (parsed.error.empty()) {
            parsed.error = std::move(message);
        }
    };
    // options.renderer has a default, so its value cannot tell whether --renderer was on the
    // command line. The check after the loop needs to know.
    bool rendererGiven = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Optional rather than an empty view, so that "--script=" (a value that is empty) differs
        // from "--script" (the value is the next argument).
        std::optional<std::string_view> attached;
        if (argument.starts_with("--")) {
            // The cut is at the first equals sign, so "--data-dir=/a=b" keeps "/a=b" whole. The
            // views point into the caller's arguments; nothing is copied here.
            if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
                attached = argument.substr(equals + 1);
                argument = argument.substr(0, equals);
            }
        }
        // This list and the chain of branches below must name the same options. One missing here
        // is reported as unknown before its branch is reached; one missing below would swallow its
        // value without any effect.
        const bool takesValue =
            argument == "--frame-size" || argument == "--lang" || argument == "--data-dir" ||
            argument == "--seed" || argument == "--script" || argument == "--sound" ||
            argument == "--pace" || argument == "--hints" || argument == "--last-move-mark" ||
            argument == "--renderer" || argument == "--server" || argument == "--invite";
        // The walk goes on after this, and an attached value is not looked at, so "--help=x" asks
        // for help too.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--headless") {
            if (attached) {
                fail("--headless takes no value");
            }
            options.headless = true;
            continue;
        }
        // Anything that begins with a dash, even a lone "-", is called an option in the message;
        // other text is called an argument.
        if (!takesValue) {
            fail(argument.starts_with("-") ? "unknown option " + quoted(argument)
                                           : "unexpected argument " + quoted(argument));
            continue;
        }

        std::string_view value;
        // An attached value wins and leaves the next argument alone. Otherwise the index moves on,
        // so that the loop does not meet the value again as an argument of its own.
        if (attached) {
            value = *attached;
        } else if (i + 1 < arguments.size()) {
            // The value is taken unseen, even when it looks like an option: in "--seed --help" the
            // seed's value is "--help", which fails as a number, and no help is asked for.
            value = arguments[++i];
        } else {
            fail(std::string(argument) + " needs a value");
            continue;
        }

        if (argument == "--frame-size") {
            if (auto size = parseFrameSize(value)) {
                options.frameSize = size;
            } else {
                fail("--frame-size wants WIDTHxHEIGHT in pixels, each " +
                     std::to_string(minFrameSide) + " to " + std::to_string(maxFrameSide) +
                     ", not " + quoted(value));
            }
        } else if (argument == "--lang") {
            // Lower case only: "RU" is refused here.
            if (value == "en" || value == "ru") {
                options.language = std::string(value);
            } else {
                fail("--lang wants en or ru, not " + quoted(value));
            }
        } else if (argument == "--data-dir") {
            if (value.empty()) {
                fail("--data-dir needs a folder");
            } else {
                options.dataDir = std::filesystem::path(value);
            }
        } else if (argument == "--server") {
            std::string problem;
            // The address is stored as the parsed form writes it, not as it was typed. `problem`
            // carries the parser's own reason into the message.
            if (const auto address = ServerAddress::parse(value, problem)) {
                options.server = address->text();
            } else {
                fail("--server wants http://HOST[:PORT] or https://HOST[:PORT], not " +
                     quoted(value) + ": " + problem);
            }
        } else if (argument == "--invite") {
            // Either form of the value is reduced to the code here, so the options hold the code
            // alone; an empty result means that none was found.
            const std::string code = OnlineMatchEvents::invitationCodeOf(std::string(value));
            if (code.empty()) {
                fail(
                    "--invite wants an invitation code (ten of A-Z, 2-9) or a link with "
                    "?invite=CODE, not " +
                    quoted(value));
            } else {
                options.invitation = code;
            }
        } else if (argument == "--seed") {
            std::uint64_t seed = 0;
            // 18446744073709551615 is the largest seed; one more does not fit 64 bits and is
            // refused instead of wrapping round to 0.
            if (parseWhole(value, seed)) {
                options.seed = seed;
            } else {
                fail("--seed wants a whole number from 0 to " +
                     std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not " +
                     quoted(value));
            }
        } else if (argument == "--renderer") {
            if (value == "software") {
                options.renderer = Renderer::software;
            } else if (value == "gles2") {
                options.renderer = Renderer::gles2;
            } else {
                fail("--renderer wants software or gles2, not " + quoted(value));
            }
            // Set for a wrong value as well, which changes nothing: the error already recorded
            // keeps the later check from running.
            rendererGiven = true;
        } else if (argument == "--pace") {
            if (value == "normal" || value == "fast") {
                // "normal" stores false rather than leaving the option empty, so it replaces a
                // stored fast pace; an absent --pace leaves the stored one alone.
                options.fastPace = value == "fast";
            } else {
                fail("--pace wants normal or fast, not " + quoted(value));
            }
        } else if (argument == "--sound" || argument == "--hints" ||
                   argument == "--last-move-mark") {
            // The three switches share one reading of on and off; the reference picks the field
            // the result goes to. The last case needs no test of its own, since the branch lets in
            // just these three names.
            std::optional<bool>& setting = argument == "--sound"   ? options.soundOn
                                           : argument == "--hints" ? options.moveHints
                                                                   : options.lastMoveMark;
            if (value == "on" || value == "off") {
                setting = value == "on";
            } else {
                fail(std::string(argument) + " wants on or off, not " + quoted(value));
            }
        } else if (argument == "--script") {
            // A lone "-" passes through as it is; whoever runs the script tells it from a file
            // name.
            if (value.empty()) {
                fail("--script needs a file, or - for standard input");
            } else {
                options.script = std::string(value);
            }
        }
    }

    // Runs before the rules on combinations, so "--bogus --help" and "--headless --help" both come
    // back with ok() true and help set. Options read on the way keep their values.
    if (options.help) {
        parsed.error.clear();
        return parsed;
    }
    // Checked after the walk so that the order on the command line does not matter: "--script f
    // --headless" is as good as the reverse. Together with the last check below, this makes
    // --script and --headless come both or not at all.
    if (parsed.ok() && options.script && !options.headless) {
        fail("--script runs only with --headless");
    }
    // Even "--renderer software", which equals the default, is refused without --headless, because
    // the test is on the option being given and not on its value.
    if (parsed.ok() && rendererGiven && !options.headless) {
        fail("--renderer runs only with --headless");
    }
    if (parsed.ok() && options.headless && !options.script) {
        fail("--headless needs --script FILE (or --script - to read standard input)");
    }
    return parsed;
}

// Continuation lines are padded with as many spaces as the name has characters, seven for
// "reversi", so the brackets line up under any name. The option names, the limits on values and
// the 640x1136 default are written out by hand, so a change in parse or in defaultHeadlessFrame
// has to be repeated here.
std::string DesktopProgramOptions::usage(std::string_view programName) {
    std::string name(programName);
    return "Usage:\n"
           "  " +
           name +
           " [--frame-size WxH] [--lang en|ru] [--data-dir DIR] [--seed N]\n"
           "  " +
           std::string(name.size(), ' ') +
           " [--server URL] [--invite CODE] [SETTINGS]\n"
           "  " +
           name +
           " --headless [--frame-size WxH] [--lang en|ru] [--data-dir DIR]\n"
           "  " +
           std::string(name.size(), ' ') +
           "            [--seed N] [--server URL] [--invite CODE] [--renderer software|gles2]\n"
           "  " +
           std::string(name.size(), ' ') +
           "            [SETTINGS] --script FILE|-\n"
           "  " +
           name +
           " --help\n"
           "\n"
           "Reversi for one player against the computer, for two players on one screen, against\n"
           "the strong computer Profy, or as a short lesson.\n"
           "\n"
           "Options:\n"
           "  --frame-size WxH  emulate a device frame of W x H pixels (portrait); the window\n"
           "                    keeps that shape. Headless runs default to 640x1136.\n"
           "  --lang en|ru      language of the texts (default: from LC_ALL, LC_MESSAGES, LANG)\n"
           "  --data-dir DIR    folder of the settings and saved games\n"
           "                    (default: $XDG_DATA_HOME/reversi or ~/.local/share/reversi)\n"
           "  --seed N          repeatable coin flips of the computer (a whole number)\n"
           "  --server URL      play online matches through the match server at URL\n"
           "                    (http://HOST:PORT, or https://HOST with a trusted certificate)\n"
           "  --invite CODE     accept an invitation link's code (or the link itself) once you\n"
           "                    have a name for online matches\n"
           "  --headless        run without a window, on a fixed 1/60 s frame clock\n"
           "  --script FILE|-   commands of a headless run, from FILE or from standard input\n"
           "  --renderer software|gles2\n"
           "                    what draws a headless run's frames: SDL's software renderer\n"
           "                    (default) or OpenGL ES 2 on an off-screen EGL context\n"
           "  --help            show this text\n"
           "\n"
           "SETTINGS, stored as the settings page (the gear of the main menu) stores them:\n"
           "  --sound on|off            sound effects\n"
           "  --pace normal|fast        fast plays every turn's pauses and flips in about half\n"
           "                            the time\n"
           "  --hints on|off            the legal moves shown on the board\n"
           "  --last-move-mark on|off   the mark on the disc placed last\n"
           "\n"
           "Keys in a game (the mouse is the finger):\n"
           "  Left, Right, Up, Down   move the cursor over the cells you may play\n"
           "  Return or Space         play where the cursor stands; in a window, press the\n"
           "                          chosen button\n"
           "  Left, Right in a window choose a button\n"
           "  Escape                  Menu; in a window, its safe answer (OK, Menu, or Black\n"
           "                          in the colour choice)\n"
           "  U                       Undo\n"
           "\n"
           "Script commands (one per line, points of the design resolution, origin bottom-left):\n"
           "  wait SECONDS, frames N, tap X Y, click X Y (down and up in one frame), down X Y,\n"
           "  move X Y, up X Y, cancel, key NAME (a key press by its SDL name: Right, Return,\n"
           "  Escape, U, Backspace), type TEXT (the rest of the line typed into the field that\n"
           "  has the keyboard, UTF-8), shot FILE.png, log, sounds, and for the game:\n"
           "  cell N       tap the centre of board cell N (0..63, x * 8 + y) of the game scene\n"
           "  online WHAT  with --server: register NAME, invite NAME, link, code CODE, quick,\n"
           "               accept ID, decline ID, open ID, quit ID, remove ID\n"
           "  background   the program goes to the background (frame loop and sound pause)\n"
           "  foreground   it comes back\n"
           "  state        one line of JSON: scene, mode, theme, menu page, the game (board "
           "lists,\n"
           "               turn flags, level, indicator, scores, lesson hint, panel buttons, last\n"
           "               move, status line, keyboard cursor), the\n"
           "               open window (texts, button centres, its text field and choices),\n"
           "               the match page's tiles, the last text copied, what is stored and,\n"
           "               online, the connection and the matches\n"
           "  # ...        a comment\n";
}
