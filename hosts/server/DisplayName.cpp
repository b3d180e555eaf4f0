/*
 * Checks the names players give and derives the key under which two spellings of a name count as
 * the same. Both ways go through code points: decodeUtf8 turns the bytes into a list, the checks
 * or the case folding work on single points, and appendUtf8 writes the result back as bytes.
 * checkDisplayName comes first, and nameKey expects the name it returned.
 */
#include "hosts/server/DisplayName.h"

#include <cstdint>
#include <vector>

namespace reversi::server {

namespace {

// Decodes strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
    std::vector<char32_t> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t point = 0;
        // The smallest point that needs a sequence of this length; a smaller result is an overlong
        // form.
        char32_t lowest = 0;
        if (lead < 0x80) {
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, point = lead & 0x1F, lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, point = lead & 0x0F, lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, point = lead & 0x07, lowest = 0x10000;
        } else {
            return std::nullopt;
        }
        // The sequence must end inside the text, or the loop below would read past it.
        if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) {
            return std::nullopt;
        }
        // Each following byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            point = (point << 6) | (next & 0x3F);
        }
        // C0 80 decodes to 0, below its lowest 0x80, and is refused; F4 90 80 80 gives 0x110000,
        // above the last code point.
        if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return std::nullopt;
        }
        points.push_back(point);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return points;
}

// Expects a valid code point, as decodeUtf8 yields them; it makes no check of its own.
void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

// C0, DEL and C1 controls, and the invisible format characters that let two names look alike
// or reorder the text around them (bidirectional marks, zero-width characters).
bool isControl(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) ||
           (point >= 0x200B && point <= 0x200F) || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069) || point == 0xFEFF;
}

// Tab and line feed are not among these, so at the edge of a name they are not trimmed but refused
// as controls.
bool isSpace(char32_t point) {
    return point == U' ' || point == 0xA0 || point == 0x3000 ||
           (point >= 0x2000 && point <= 0x200A);
}

char32_t foldCase(char32_t p) {
    if (p >= U'A' && p <= U'Z') {
        return p + 0x20;
    }
    // 0xD7 is the multiplication sign, which sits among the capitals and has no small form.
    if ((p >= 0xC0 && p <= 0xDE && p != 0xD7)) {  // Latin-1 capitals
        return p + 0x20;
    }
    if (p >= 0x100 && p <= 0x17F) {  // Latin Extended-A: capital and small letters in pairs
        // In some runs the capital has the even number (0x100 and 0x101), in others the odd one
        // (0x139 and 0x13A). Points outside both runs, such as 0x138, stay as they are.
        const bool pairedEven = (p <= 0x137) || (p >= 0x14A && p <= 0x177);
        const bool pairedOdd = (p >= 0x139 && p <= 0x148) || (p >= 0x179 && p <= 0x17E);
        if (pairedEven && p % 2 == 0) {
            return p + 1;
        }
        if (pairedOdd && p % 2 == 1) {
            return p + 1;
        }
        return p;
    }
    if (p >= 0x391 && p <= 0x3AB && p != 0x3A2) {  // Greek capitals
        return p + 0x20;
    }
    // Capital sigma folds to 0x3C3, so the form used at a word's end must go there too, or a name
    // ending in sigma would have two keys.
    if (p == 0x3C2) {  // final sigma
        return 0x3C3;
    }
    if (p >= 0x400 && p <= 0x40F) {  // Cyrillic Ѐ..Џ
        return p + 0x50;
    }
    if (p >= 0x410 && p <= 0x42F) {  // Cyrillic А..Я
        return p + 0x20;
    }
    return p;
}

}  // namespace

std::optional<std::string> checkDisplayName(std::string_view text) {
    auto points = decodeUtf8(text);
    if (!points) {
        return std::nullopt;
    }
    std::size_t begin = 0;
    std::size_t end = points->size();
    while (begin < end && isSpace((*points)[begin])) {
        ++begin;
    }
    while (end > begin && isSpace((*points)[end - 1])) {
        --end;
    }
    // The length counts code points after trimming, not bytes: 24 points may take up to 96 bytes.
    // A name of spaces alone ends here with begin equal to end.
    if (end == begin || end - begin > static_cast<std::size_t>(maxNameCodePoints)) {
        return std::nullopt;
    }
    std::string name;
    for (std::size_t i = begin; i < end; ++i) {
        if (isControl((*points)[i])) {
            return std::nullopt;
        }
        appendUtf8(name, (*points)[i]);
    }
    return name;
}

std::string nameKey(std::string_view checkedName) {
    const auto points = decodeUtf8(checkedName);
    std::string key;
    if (!points) {
        // Text that is not valid UTF-8 gives the empty key, which no checked name has.
        return key;
    }
    for (char32_t point : *points) {
        appendUtf8(key, foldCase(point));
    }
    return key;
}

}  // namespace reversi::server
