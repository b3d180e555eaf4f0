/*
 * Runs one analysis command over the game's rules and computer player: it lists or scores moves,
 * prints a board, counts the game tree or plays the computer against itself. run() splits the
 * arguments and hands them to the function for the command, which checks its input before it
 * writes a result to out. A failure travels back as a message in BadInput together with status 2,
 * and run() alone prints it. Except for selfplay, the commands start from a board rebuilt from the
 * --record option.
 */
#include "hosts/cli/AnalysisCli.h"

#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "core/Arc4RandomBitSource.h"
#include "core/Board.h"
#include "core/CpuLevels.h"
#include "core/CpuOpponent.h"
#include "core/MoveRecord.h"
#include "core/Perft.h"
#include "core/SeededRandomBitSource.h"

namespace reversi {

namespace {

// Also the signal to run() that problem.message is to be printed, so a command must fill in the
// message before it returns this.
constexpr int exitBadInput = 2;
// The tree grows several times per level: depth 10 from the start is counted in a few seconds,
// every level beyond multiplies that until the count never ends in practice.
constexpr int deepestPerft = 10;

// A problem with what the user typed; carried back to run() to print and exit with status 2.
struct BadInput {
    // Holds the bare sentence; run() adds the program's name in front and the hint about --help
    // behind.
    std::string message;
};

template <typename Value>
using Parsed = std::optional<Value>;

// Option names are kept without their dashes. Parsing does not know which names exist, so each
// command has to call onlyOptions() itself, or a misspelt option would go unnoticed. The pointers
// from option() lead into this object and are good only while it lives.
class Arguments {
  public:
    // Splits "--name value" and "--name=value" options from the positional arguments.
    static std::optional<Arguments> parse(const std::vector<std::string>& args, std::size_t first,
                                          BadInput& problem) {
        Arguments parsed;
        for (std::size_t i = first; i < args.size(); ++i) {
            const std::string& arg = args[i];
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. A bare "--" and words with a single dash count as positional.
            if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
                parsed.positional_.push_back(arg);
                continue;
            }
            std::string name = arg.substr(2);
            std::string value;
            // The first equals sign splits, so a value may contain more of them, and "--record="
            // gives an empty value.
            if (const auto equals = name.find('='); equals != std::string::npos) {
                value = name.substr(equals + 1);
                name.resize(equals);
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, and the loop then steps over
                // it: "--black --white 2" sets black to "--white" and leaves 2 as a positional
                // argument.
                value = args[++i];
            } else {
                problem.message = "option --" + name + " needs a value";
                return std::nullopt;
            }
            // emplace() does not replace an existing entry; it reports false, which is how a
            // repeated option is noticed.
            if (!parsed.options_.emplace(name, value).second) {
                problem.message = "option --" + name + " is given twice";
                return std::nullopt;
            }
        }
        return parsed;
    }

    // Complains about any option outside the allowed ones.
    bool onlyOptions(std::initializer_list<std::string_view> allowed, BadInput& problem) const {
        // The map is sorted by name, so of several unknown options the alphabetically first is
        // reported.
        for (const auto& [name, value] : options_) {
            bool known = false;
            for (std::string_view candidate : allowed) {
                known = known || candidate == name;
            }
            if (!known) {
                problem.message = "unknown option --" + name;
                return false;
            }
        }
        return true;
    }

    // Null means that the option was not given, which differs from an option given with an empty
    // value.
    const std::string* option(const std::string& name) const {
        const auto found = options_.find(name);
        return found == options_.end() ? nullptr : &found->second;
    }

    const std::vector<std::string>& positional() const { return positional_; }

  private:
    std::map<std::string, std::string> options_;
    std::vector<std::string> positional_;
};

// Turns pairs of hex digits into bytes, in either letter case: "0a1F" becomes the bytes 0x0A and
// 0x1F. An empty text is a valid, empty record and not a failure.
Parsed<std::string> parseHexRecord(std::string_view hex, BadInput& problem) {
    if (hex.size() % 2 != 0) {
        problem.message = "record \"" + std::string(hex) +
                          "\" has an odd number of hex digits; each byte takes two";
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // Both tests are needed. from_chars reports an error for "g1", but for "1g" it succeeds
        // after one digit, and only the end pointer shows that the pair was not used up.
        if (error != std::errc() || end != hex.data() + i + 2) {
            problem.message = "record \"" + std::string(hex) + "\" is not hex: byte " +
                              std::to_string(i / 2 + 1) + " reads \"" +
                              std::string(hex.substr(i, 2)) + "\"";
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// Accepts a text only when all of it is a number within the two limits, both included. from_chars
// takes no leading blank or plus sign and reports a value too large for the type as an error; for
// "12x" it stops at the x, which the comparison of the end pointer catches.
template <typename Integer>
Parsed<Integer> parseInteger(const std::string& text, Integer lowest, Integer highest,
                             const std::string& what, BadInput& problem) {
    Integer value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < lowest || value > highest) {
        problem.message = what + " must be a whole number from " + std::to_string(lowest) + " to " +
                          std::to_string(highest) + ", not \"" + text + "\"";
        return std::nullopt;
    }
    return value;
}

// A missing option gets a message of its own, since parseInteger() could only complain about a
// value.
Parsed<int> requiredLevel(const Arguments& arguments, const std::string& name, BadInput& problem) {
    const std::string* text = arguments.option(name);
    if (text == nullptr) {
        problem.message = "option --" + name + " is missing";
        return std::nullopt;
    }
    return parseInteger<int>(*text, CpuLevels::lowestLevel, CpuLevels::highestLevel,
                             "level --" + name, problem);
}

// Replays the --record option (the empty record when absent) onto a fresh board.
Parsed<Board> boardFromRecord(const Arguments& arguments, std::ostream& err, BadInput& problem) {
    std::string record;
    if (const std::string* hex = arguments.option("record")) {
        auto bytes = parseHexRecord(*hex, problem);
        if (!bytes) {
            return std::nullopt;
        }
        record = std::move(*bytes);
    }
    Board board;
    // The replay changes the board in place, and what is left in it is the position that the
    // command works on.
    const ReplayResult result = replayRecord(board, record);
    // Skipped bytes are not a failure: the note goes to err and the status stays 0. The commands
    // call this function after their other checks, so the note does not appear next to a complaint
    // about another option.
    if (result.ignoredBytes > 0) {
        err << "reversi-cli: note: " << result.ignoredBytes
            << " byte(s) of the record mean nothing here and were skipped\n";
    }
    return board;
}

// For the commands that take options only; perft checks its positional depth itself.
bool noPositional(const Arguments& arguments, BadInput& problem) {
    if (!arguments.positional().empty()) {
        problem.message = "unexpected argument \"" + arguments.positional().front() + "\"";
        return false;
    }
    return true;
}

int moves(const Arguments& arguments, std::ostream& out, std::ostream& err, BadInput& problem) {
    // The first check that fails ends the condition, so its message is not overwritten by the
    // second.
    if (!arguments.onlyOptions({"record"}, problem) || !noPositional(arguments, problem)) {
        return exitBadInput;
    }
    auto board = boardFromRecord(arguments, err, problem);
    if (!board) {
        return exitBadInput;
    }
    // variantArr() is read only after this call has filled it for the side to move.
    board->fillVariantArr();
    // Empty before the first cell and a blank afterwards, so the line has no blank at its end.
    // Without a legal move the output is just an empty line.
    const char* separator = "";
    for (int cell : board->variantArr()) {
        out << separator << cell;
        separator = " ";
    }
    out << '\n';
    return 0;
}

int eval(const Arguments& arguments, std::ostream& out, std::ostream& err, BadInput& problem) {
    if (!arguments.onlyOptions({"record", "level"}, problem) || !noPositional(arguments, problem)) {
        return exitBadInput;
    }
    const auto level = requiredLevel(arguments, "level", problem);
    if (!level) {
        return exitBadInput;
    }
    auto board = boardFromRecord(arguments, err, problem);
    if (!board) {
        return exitBadInput;
    }
    board->fillVariantArr();
    // The scores are matched to the moves by index, so the list must be filled before this call
    // and stay unchanged until the loop ends. Without legal moves nothing is printed.
    const std::vector<int> scores = CpuOpponent::scoreVariantArr(*board, *level);
    for (int i = 0; i < board->variantArr().size(); ++i) {
        out << board->variantArr()[i] << ' ' << scores[static_cast<std::size_t>(i)] << '\n';
    }
    return 0;
}

int replay(const Arguments& arguments, std::ostream& out, std::ostream& err, BadInput& problem) {
    if (!arguments.onlyOptions({"record"}, problem) || !noPositional(arguments, problem)) {
        return exitBadInput;
    }
    auto board = boardFromRecord(arguments, err, problem);
    if (!board) {
        return exitBadInput;
    }
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const int cell = x * 8 + y;
            out << (board->isBlack(cell) ? 'B' : board->isWhite(cell) ? 'W' : '.');
        }
        out << '\n';
    }
    out << "black " << board->blackCount() << " white " << board->whiteCount() << " to-move "
        << (board->blackToMove() ? "black" : "white") << '\n';
    return 0;
}

int perft(const Arguments& arguments, std::ostream& out, std::ostream& err, BadInput& problem) {
    if (!arguments.onlyOptions({"record"}, problem)) {
        return exitBadInput;
    }
    if (arguments.positional().size() != 1) {
        // With more than one argument the second is named as the surplus one: "perft 3 5"
        // complains about 5.
        problem.message = arguments.positional().empty()
                              ? "perft needs a depth"
                              : "unexpected argument \"" + arguments.positional()[1] + "\"";
        return exitBadInput;
    }
    const auto depth =
        parseInteger<int>(arguments.positional().front(), 1, deepestPerft, "depth", problem);
    if (!depth) {
        problem.message += " (deeper trees take too long to count)";
        return exitBadInput;
    }
    auto board = boardFromRecord(arguments, err, problem);
    if (!board) {
        return exitBadInput;
    }
    // A depth of 3 prints three lines, for the depths 1, 2 and 3.
    for (int d = 1; d <= *depth; ++d) {
        out << "perft " << d << ' ' << Perft::count(*board, d) << '\n';
    }
    return 0;
}

// Plays one whole game between two computer levels; passes when only the other side can move.
Board playGame(int blackLevel, int whiteLevel, RandomBitSource& random) {
    Board board;
    while (!board.isGameOver()) {
        board.fillVariantArr();
        // An empty list is a pass: the turn goes to the other side and the list is filled again
        // for it. If that is empty too, nobody can move and the game ends here, even though
        // isGameOver() was false.
        if (board.variantArr().empty()) {
            board.toggleBlackToMove();
            board.fillVariantArr();
            if (board.variantArr().empty()) {
                break;
            }
        }
        // The level is picked after a possible pass, so it belongs to the side that really moves.
        // The list is not empty at this point, and the use of choice below without a test relies
        // on that.
        const auto choice =
            CpuOpponent::chooseMove(board, board.blackToMove() ? blackLevel : whiteLevel, random);
        board.placeDisc(choice->cell, DiscPlacement::still);
    }
    return board;
}

int selfplay(const Arguments& arguments, std::ostream& out, BadInput& problem) {
    if (!arguments.onlyOptions({"black", "white", "games", "seed"}, problem) ||
        !noPositional(arguments, problem)) {
        return exitBadInput;
    }
    const auto blackLevel = requiredLevel(arguments, "black", problem);
    if (!blackLevel) {
        return exitBadInput;
    }
    const auto whiteLevel = requiredLevel(arguments, "white", problem);
    if (!whiteLevel) {
        return exitBadInput;
    }
    const std::string* gamesText = arguments.option("games");
    if (gamesText == nullptr) {
        problem.message = "option --games is missing";
        return exitBadInput;
    }
    const auto games = parseInteger<int>(*gamesText, 1, 10'000'000, "--games", problem);
    if (!games) {
        return exitBadInput;
    }
    std::unique_ptr<RandomBitSource> random;
    if (const std::string* seedText = arguments.option("seed")) {
        // The seed may be any unsigned 64-bit number, which an int could not hold; parseInteger()
        // is a template for this reason.
        const auto seed = parseInteger<std::uint64_t>(*seedText, 0, UINT64_MAX, "--seed", problem);
        if (!seed) {
            return exitBadInput;
        }
        random = std::make_unique<SeededRandomBitSource>(*seed);
    } else {
        // Without --seed the other source is used; playGame() sees only the common interface and
        // does not know which one it has.
        random = std::make_unique<Arc4RandomBitSource>();
    }
    int blackWins = 0;
    int whiteWins = 0;
    int draws = 0;
    // At the limit of ten million games with at most 64 discs each, a sum reaches 640 million at
    // most, far inside this type.
    long long blackDiscs = 0;
    long long whiteDiscs = 0;
    for (int game = 0; game < *games; ++game) {
        // One random source serves all games in turn, so what a game draws from it depends on the
        // games played before.
        const Board end = playGame(*blackLevel, *whiteLevel, *random);
        blackDiscs += end.blackCount();
        whiteDiscs += end.whiteCount();
        // The disc count alone decides: 33 to 31 is a win for black, 32 to 32 a draw.
        if (end.blackCount() > end.whiteCount()) {
            ++blackWins;
        } else if (end.whiteCount() > end.blackCount()) {
            ++whiteWins;
        } else {
            ++draws;
        }
    }
    char means[96];
    // The casts keep the fraction, and the lower limit of one game rules out a division by zero. A
    // mean is at most 64.00, so the text takes 33 characters and fits the buffer. Formatting it
    // here leaves the number format of the caller's stream untouched.
    std::snprintf(means, sizeof means, "mean-black %.2f mean-white %.2f",
                  static_cast<double>(blackDiscs) / *games,
                  static_cast<double>(whiteDiscs) / *games);
    out << "black-wins " << blackWins << " white-wins " << whiteWins << " draws " << draws << ' '
        << means << '\n';
    return 0;
}

}  // namespace

const char* AnalysisCli::usage() {
    // The ranges for levels and depth are written out by hand, so this text must be changed
    // together with the level limits in CpuLevels and with deepestPerft.
    return "Usage: reversi-cli COMMAND [OPTIONS]\n"
           "\n"
           "Records are hex strings, two digits per move byte (\"\" is the empty record).\n"
           "\n"
           "  moves --record HEX              legal moves of the side to move, in list order\n"
           "  eval --level L --record HEX     each legal move with the computer's score (L 0-4)\n"
           "  replay --record HEX             the board after the record, and whose move it is\n"
           "  perft DEPTH [--record HEX]      leaf counts of the game tree, depths 1..DEPTH "
           "(1-10)\n"
           "  selfplay --black L --white L --games N [--seed S]\n"
           "                                  whole games between two computer levels\n"
           "  --help                          this text\n"
           "\n"
           "Bad input prints a message on stderr and exits with status 2.\n";
}

int AnalysisCli::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BadInput problem;
    // Starts as a failure, so the paths that run no command (none given, arguments that cannot be
    // split, an unknown name) only need to set the message.
    int status = exitBadInput;
    const std::string command = args.empty() ? std::string() : args.front();
    // Help is recognised only as the first argument. In "moves --help" it is read as an option and
    // refused because it has no value.
    if (command == "--help" || command == "-h" || command == "help") {
        out << usage();
        return 0;
    }
    // An empty string as the first argument ends here too, just like no arguments at all.
    if (command.empty()) {
        problem.message = "no command given";
    } else if (const auto arguments = Arguments::parse(args, 1, problem)) {
        if (command == "moves") {
            status = moves(*arguments, out, err, problem);
        } else if (command == "eval") {
            status = eval(*arguments, out, err, problem);
        } else if (command == "replay") {
            status = replay(*arguments, out, err, problem);
        } else if (command == "perft") {
            status = perft(*arguments, out, err, problem);
        } else if (command == "selfplay") {
            status = selfplay(*arguments, out, problem);
        } else {
            problem.message = "unknown command \"" + command + "\"";
        }
    }
    if (status == exitBadInput) {
        err << "reversi-cli: " << problem.message << "\n"
            << "Try 'reversi-cli --help' for the commands.\n";
    }
    return status;
}

}  // namespace reversi
