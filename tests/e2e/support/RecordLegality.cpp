/*
 * Words the outcome of the record check as a message that names the byte, and decodes hex text
 * into the bytes such a check takes.
 */
#include "tests/e2e/support/RecordLegality.h"

#include "core/MoveByte.h"
#include "core/RecordCheck.h"

std::string recordIllegality(std::string_view record, bool opponentMayOpen) {
    // The rules' own check knows every record the game writes; only which modes may open with
    // the opponent's turn is the storm's to say.
    if (!opponentMayOpen && !record.empty() && record.front() == reversi::passByte) {
        return "byte 0 (0x09): the opponent opens in a mode without a colour choice";
    }
    if (const auto fault = reversi::findRecordFault(record)) {
        return "byte " + std::to_string(fault->position) + ": " + fault->reason;
    }
    return {};
}

// Takes both letter cases: "4a" gives 4 * 16 + 10 = 74, the byte 0x4A. An odd length or one bad
// digit empties the whole result, so callers cannot tell malformed text from empty text.
std::string bytesFromHex(std::string_view hex) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::string bytes;
    if (hex.size() % 2 != 0) {
        return bytes;
    }
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return {};
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}
