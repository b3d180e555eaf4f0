#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a load run measured: the latencies of the moves sent while measuring, and the answers
// that were not what a well-behaved player expects. One io_context thread writes it.
struct LoadMetrics {
    using Clock = std::chrono::steady_clock;

    bool measuring = false;
    std::vector<double> ackMs;   // move sent -> its answer read
    std::vector<double> pushMs;  // move sent -> the opponent's socket got it
    std::int64_t movesAcknowledged = 0;
    std::map<std::string, int> errors;  // "409 not_your_turn", "socket: ...", ...

    static double percentile(std::vector<double> samples, double fraction) {
        if (samples.empty()) {
            return 0;
        }
        std::sort(samples.begin(), samples.end());
        const auto index =
            static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
        return samples[std::min(index, samples.size() - 1)];
    }

    static double millisecondsSince(Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
};
