/*
 * Builds JSON text by appending to one string, with two flags deciding where commas go. Each
 * element first passes through the separator step and then records that a follower needs a comma.
 * Nesting is not tracked or checked, so the caller must balance the brackets and put a key before
 * each value in an object.
 */
#include "hosts/common/JsonWriter.h"

#include <cmath>
#include <cstdio>

void JsonWriter::separate() {
    // A value right after its key takes no comma; the flag is used up here, so the next element is
    // separated normally.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (needsComma_) {
        text_ += ',';
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    text_ += '{';
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    text_ += '}';
    // The closed object is itself an element of whatever holds it, so one flag serves every depth:
    // in [{},1] the comma before 1 comes from here.
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    text_ += '[';
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    text_ += ']';
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    text_ += quote(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    separate();
    text_ += quote(text);
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    text_ += flag ? "true" : "false";
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(int number) {
    separate();
    text_ += std::to_string(number);
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    if (!std::isfinite(number)) {
        // Returns before separate() runs, because null() calls it itself; calling it twice would
        // spoil the comma after a key.
        return null();
    }
    separate();
    char buffer[64];
    // 2.0 is written as 2 and 0.1234567 as 0.123457. From 1e15 on the shorter form takes over, so
    // 1e15 gives 1e+15.
    if (number == std::floor(number) && std::fabs(number) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.6g", number);
    }
    text_ += buffer;
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    text_ += "null";
    needsComma_ = true;
    return *this;
}

std::string JsonWriter::quote(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    for (const char c : text) {
        // Plain char may be signed; without the cast the bytes of UTF-8 letters would be negative
        // and count as control characters below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                result += "\\\"";
                break;
            case '\\':
                result += "\\\\";
                break;
            case '\n':
                result += "\\n";
                break;
            case '\r':
                result += "\\r";
                break;
            case '\t':
                result += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    result += escaped;
                } else {
                    // UTF-8 passes through as it is.
                    result += c;
                }
        }
    }
    result += '"';
    return result;
}

std::string JsonWriter::hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string result;
    result.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Unsigned, so that both halves index within the 16 digits: byte 0xAF gives "a" and then
        // "f".
        const auto byte = static_cast<unsigned char>(c);
        result += digits[byte >> 4];
        result += digits[byte & 0x0f];
    }
    return result;
}
