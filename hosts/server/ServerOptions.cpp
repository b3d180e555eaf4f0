/*
 * Reads the arguments from left to right as pairs of name and value and stops at the first
 * problem, which it returns as an OptionsError. Numbers go through numberOf, and a repeated option
 * overwrites its earlier value. The one required option, --data-dir, can be checked only after the
 * whole list has been read.
 */
#include "hosts/server/ServerOptions.h"

#include <charconv>
#include <cstdlib>

namespace reversi::server {

namespace {

// The whole text must be one number within the bounds, both included. from_chars skips no spaces
// and takes no plus sign, and it reports overflow as an error; "80x" parses as 80 but stops before
// the end, so it is refused too.
template <class Number>
std::optional<Number> numberOf(const std::string& text, Number lowest, Number highest) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::variant<ServerOptions, OptionsError> parseServerOptions(
    const std::vector<std::string>& arguments) {
    ServerOptions options;
    bool dataDirGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Tested before a value is demanded, so that --help works as the last argument. In "--port
        // --help" it is the value of --port and gives that option's error instead.
        if (name == "--help" || name == "-h") {
            return OptionsError{serverUsage, true};
        }
        if (i + 1 >= arguments.size()) {
            return OptionsError{name.rfind("--", 0) == 0 ? name + " needs a value"
                                                         : "unknown argument: " + name};
        }
        // Whatever follows a name is its value, even if it starts with dashes; the extra step of i
        // keeps it from being read as a name next.
        const std::string& value = arguments[++i];
        if (name == "--port") {
            const auto port = numberOf<int>(value, 0, 65535);
            if (!port) {
                return OptionsError{"--port takes a number from 0 to 65535"};
            }
            // The range check above makes this narrowing lossless.
            options.port = static_cast<unsigned short>(*port);
        } else if (name == "--data-dir") {
            if (value.empty()) {
                return OptionsError{"--data-dir needs a folder"};
            }
            options.dataDir = value;
            dataDirGiven = true;
        } else if (name == "--database") {
            options.databaseUrl = value;
        } else if (name == "--web-root") {
            options.webRoot = std::filesystem::path(value);
        } else if (name == "--bind") {
            options.bindAddress = value;
        } else if (name == "--max-connections") {
            const auto count = numberOf<int>(value, 1, 1000000);
            if (!count) {
                return OptionsError{"--max-connections takes a number from 1 to 1000000"};
            }
            options.maxConnections = *count;
        } else if (name == "--rate-limit") {
            const auto rate = numberOf<int>(value, 0, 1000000);
            if (!rate) {
                return OptionsError{
                    "--rate-limit takes requests per second per player (0: no limit)"};
            }
            options.requestsPerSecond = *rate;
        } else if (name == "--threads") {
            const auto count = numberOf<int>(value, 1, 256);
            if (!count) {
                return OptionsError{"--threads takes a number from 1 to 256"};
            }
            options.threads = *count;
        } else {
            return OptionsError{"unknown option: " + name};
        }
    }
    if (!dataDirGiven) {
        return OptionsError{"--data-dir is needed: the folder of the server's data"};
    }
    return options;
}

}  // namespace reversi::server
