/*
 * Puts a pipe in the place of standard error and lets a detached thread read the other end, cut
 * the bytes into lines and log each one.
 */
#include "hosts/android/LogcatOutput.h"

#if defined(__ANDROID__)
#include <android/log.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#endif

#if defined(__ANDROID__)

namespace {

constexpr const char* kTag = "Reversi";

void forwardLines(int readEnd) {
    // Kept across reads, because a line may be split between two buffers.
    std::string line;
    char buffer[1024];
    for (;;) {
        const ssize_t count = read(readEnd, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] == '\n') {
                __android_log_write(ANDROID_LOG_INFO, kTag, line.c_str());
                line.clear();
            } else {
                line.push_back(buffer[i]);
            }
        }
    }
    // The last line may lack its newline when the pipe ends.
    if (!line.empty()) {
        __android_log_write(ANDROID_LOG_INFO, kTag, line.c_str());
    }
}

}  // namespace

void sendStandardErrorToLogcat() {
    static std::once_flag once;
    std::call_once(once, [] {
        int ends[2] = {-1, -1};
        if (pipe(ends) != 0 || dup2(ends[1], STDERR_FILENO) < 0) {
            __android_log_write(ANDROID_LOG_WARN, kTag,
                                "the game's log cannot reach logcat; it is not kept");
            return;
        }
        // Standard error now refers to the write end, so this second descriptor is spare.
        close(ends[1]);
        // Line buffering passes each line on at its newline, not when a block is full.
        std::setvbuf(stderr, nullptr, _IOLBF, 0);
        std::thread(forwardLines, ends[0]).detach();
    });
}

#else

void sendStandardErrorToLogcat() {}

#endif
