#include "hosts/server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace reversi::server {

namespace {

// Beyond this many keys the buckets that have filled up again are dropped: a full bucket is
// the same as no bucket.
constexpr std::size_t forgetAbove = 100000;

}  // namespace

int RateLimiter::take(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (buckets_.size() > forgetAbove) {
        forgetFullBuckets(nowMs);
    }
    auto [found, added] = buckets_.try_emplace(key, Bucket{burst_, nowMs});
    Bucket& bucket = found->second;
    const double elapsed =
        static_cast<double>(std::max<std::int64_t>(0, nowMs - bucket.lastMs)) / 1000.0;
    bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
    bucket.lastMs = std::max(bucket.lastMs, nowMs);
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return 0;
    }
    return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond_)));
}

void RateLimiter::forgetFullBuckets(std::int64_t nowMs) {
    std::erase_if(buckets_, [&](const auto& entry) {
        const double elapsed = static_cast<double>(nowMs - entry.second.lastMs) / 1000.0;
        return entry.second.tokens + elapsed * perSecond_ >= burst_;
    });
}

}  // namespace reversi::server
