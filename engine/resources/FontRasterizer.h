#pragma once

#include <cstddef>
#include <string>

#include "engine/resources/Image.h"

namespace engine {

// Turns one line of UTF-8 text into pixels with a TTF/OTF font file at a pixel size.
class FontRasterizer {
  public:
    virtual ~FontRasterizer() = default;
    // False with a reason when the file cannot be used as a font.
    virtual bool canOpen(const std::string& path, int pixelSize, std::string& error) = 0;
    // Height of one line (ascent + descent), in pixels.
    virtual int lineHeight(const std::string& path, int pixelSize) = 0;
    virtual int lineWidth(const std::string& path, int pixelSize, const std::string& text) = 0;
    // Bytes of the longest beginning of the text, ending between two characters, that is at
    // most maxWidth pixels wide.
    virtual std::size_t fittingLength(const std::string& path, int pixelSize,
                                      const std::string& text, int maxWidth) = 0;
    // White glyphs on transparent, lineWidth × lineHeight; empty for an empty line.
    virtual bool renderLine(const std::string& path, int pixelSize, const std::string& text,
                            Image& out) = 0;
};

}  // namespace engine
