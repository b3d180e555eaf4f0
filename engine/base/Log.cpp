/*
 * Formats log lines, echoes them to standard error and keeps the latest ones in memory for
 * takeRecordedLog. Formatting happens on the caller's own buffers before the lock is taken; the
 * mutex then covers both the echo and the shared list, so lines from several threads do not
 * interleave there.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {

namespace {

// The mutex guards both other fields.
struct LogState {
    std::mutex mutex;
    std::deque<std::string> recorded;
    bool echo = true;
};

// Created on first use, so logging also works while other static objects are still being
// initialised.
LogState& state() {
    // Never destroyed: nodes released during static destruction may still log.
    static LogState* instance = new LogState();
    return *instance;
}

}  // namespace

void log(const char* format, ...) {
    if (format == nullptr) {
        return;
    }
    char small[512];
    std::va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args; a second pass for a long line needs its own copy.
    std::va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line;
    if (length < 0) {
        line = "(unformattable log line)";
    } else if (static_cast<std::size_t>(length) < sizeof small) {
        line.assign(small, static_cast<std::size_t>(length));
    } else {
        // One extra character makes room for the zero vsnprintf writes; the second resize cuts it
        // off again.
        line.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<std::size_t>(length));
    }
    va_end(copy);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }

    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    s.recorded.push_back(std::move(line));
    while (s.recorded.size() > recordedLogLimit) {
        s.recorded.pop_front();
    }
}

std::vector<std::string> takeRecordedLog() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> lines(std::make_move_iterator(s.recorded.begin()),
                                   std::make_move_iterator(s.recorded.end()));
    // Moving leaves emptied strings behind in the deque, so they still have to be removed.
    s.recorded.clear();
    return lines;
}

void setLogEcho(bool enabled) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = enabled;
}

}  // namespace engine
