#include "scenes/game/PlayerName.h"

namespace {

constexpr std::size_t kShownBytes = 10;
// A UTF-8 character is at most four bytes long, so its first byte is at most three back.
constexpr std::size_t kLongestContinuation = 3;

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

}  // namespace

std::string shortenPlayerName(std::string_view name) {
    if (name.size() <= kShownBytes) {
        return std::string(name);
    }
    std::size_t cut = kShownBytes;
    std::size_t steps = 0;
    while (cut > 0 && steps < kLongestContinuation && isContinuationByte(name[cut])) {
        --cut;
        ++steps;
    }
    if (isContinuationByte(name[cut])) {
        // Not UTF-8 at all: keep the plain byte cut.
        cut = kShownBytes;
    }
    std::string shortened(name.substr(0, cut));
    shortened += "...";
    return shortened;
}
