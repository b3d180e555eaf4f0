#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace reversi::server {

// A token bucket per key (a player, or a client address for registrations): a burst of
// `burst` requests, refilled at `perSecond`.
class RateLimiter {
  public:
    RateLimiter(double burst, double perSecond) : burst_(burst), perSecond_(perSecond) {}

    // 0 when the request may go ahead (and it is counted); otherwise the whole seconds to wait.
    int take(const std::string& key, std::int64_t nowMs);

  private:
    struct Bucket {
        double tokens = 0;
        std::int64_t lastMs = 0;
    };

    void forgetFullBuckets(std::int64_t nowMs);

    double burst_;
    double perSecond_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace reversi::server
