/*
 * Builds animations from a list of sprite frames, or from a name pattern and a range of numbers.
 * The pattern way makes one name per number, looks each up in the sprite-frame cache and passes
 * the collected frames to create, which does the checks shared by both. Any failure is logged and
 * gives null, so a caller never gets an animation with some frames missing.
 */
#include "engine/resources/Animation.h"

#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"

namespace engine {

namespace {

// Fills the one "%d" / "%0Nd" of a frame name pattern ("%%" stands for "%"); nothing else is
// interpreted, so a pattern can never read arguments that are not there.
std::optional<std::string> frameNameFromPattern(const std::string& pattern, int number) {
    std::string out;
    bool filled = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // After a '%', an optional '0' asks for zero padding and the digits that follow give the
        // width: "%03d" sets zeroPad and width 3.
        std::size_t j = i + 1;
        bool zeroPad = j < pattern.size() && pattern[j] == '0';
        if (zeroPad) {
            ++j;
        }
        int width = 0;
        // The bound keeps the width to 999 at most, so it cannot overflow. "%1000d" stops after
        // "100", finds '0' where the 'd' should be and is refused.
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100) {
            width = width * 10 + (pattern[j] - '0');
            ++j;
        }
        // Refuses a second placeholder, a pattern that ends inside one, and any conversion other
        // than 'd'.
        if (filled || j >= pattern.size() || pattern[j] != 'd') {
            return std::nullopt;
        }
        // Widened before the sign is changed, because the lowest int has no positive counterpart
        // in int.
        std::string digits = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
        std::string sign = number < 0 ? "-" : "";
        std::size_t length = sign.size() + digits.size();
        if (static_cast<std::size_t>(width) > length) {
            std::string pad(static_cast<std::size_t>(width) - length, zeroPad ? '0' : ' ');
            // Zeros go between sign and digits, spaces before the sign: -5 becomes "-05" with
            // "%03d" and " -5" with "%3d".
            out += zeroPad ? sign + pad + digits : pad + sign + digits;
        } else {
            out += sign + digits;
        }
        filled = true;
        // Leaves i on the 'd'; the loop's own step then moves past it.
        i = j;
    }
    // Without a placeholder every number would give the same name, so the pattern is refused.
    if (!filled) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

RefPtr<Animation> Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit,
                                    unsigned loops) {
    if (frames.empty()) {
        log("Animation: no frames given");
        return nullptr;
    }
    for (const RefPtr<SpriteFrame>& frame : frames) {
        if (!frame) {
            log("Animation: a frame of the list is missing");
            return nullptr;
        }
    }
    // Written as a negation so that a NaN delay is refused too.
    if (!(delayPerUnit > 0.0f)) {
        log("Animation: delay per frame %g is not above 0", static_cast<double>(delayPerUnit));
        return nullptr;
    }
    RefPtr<Animation> animation = makeRef<Animation>();
    animation->frames_ = std::move(frames);
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

RefPtr<Animation> Animation::createWithFrameNamePattern(const std::string& pattern, int first,
                                                        int last, float delayPerUnit,
                                                        unsigned loops) {
    std::vector<RefPtr<SpriteFrame>> frames;
    // When first is greater than last the loop does not run, and create then refuses the empty
    // list.
    for (int number = first; number <= last; ++number) {
        std::optional<std::string> name = frameNameFromPattern(pattern, number);
        if (!name) {
            log("Animation: frame name pattern '%s' needs exactly one %%d or %%0Nd",
                pattern.c_str());
            return nullptr;
        }
        RefPtr<SpriteFrame> frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(*name);
        if (!frame) {
            log("Animation: frame '%s' is not in the sprite-frame cache", name->c_str());
            return nullptr;
        }
        frames.push_back(frame);
    }
    return create(std::move(frames), delayPerUnit, loops);
}

}  // namespace engine
