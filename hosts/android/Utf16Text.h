#pragma once

#include <string>
#include <string_view>

// Text conversion between the game's UTF-8 and the UTF-16 of Java strings. JNI's own UTF-8
// calls speak "modified UTF-8", in which characters outside the Basic Multilingual Plane and
// the NUL character are written differently; going through UTF-16 keeps every character.
class Utf16Text {
  public:
    // Ill-formed UTF-8 (a stray byte, a cut sequence, an over-long form, a surrogate) becomes
    // U+FFFD, one per maximal ill-formed piece.
    static std::u16string fromUtf8(std::string_view utf8);

    // An unpaired surrogate becomes U+FFFD.
    static std::string toUtf8(std::u16string_view utf16);
};
