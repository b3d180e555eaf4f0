#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/resources/FontRasterizer.h"

namespace engine {

// Type through stb_truetype, for hosts without SDL (the browser): TrueType and OpenType (CFF)
// outlines, UTF-8 text, pair kerning where the font has it. Sizes and line heights follow
// SDL2_ttf's: a size is pixels per em, a line is ascent + descent, each rounded up, glyphs
// advance by whole pixels. Fonts stay loaded per file. stb_truetype trusts the font file: only
// the game's own shipped fonts are handed to it.
class StbFontRasterizer final : public FontRasterizer {
  public:
    StbFontRasterizer();
    ~StbFontRasterizer() override;
    StbFontRasterizer(const StbFontRasterizer&) = delete;
    StbFontRasterizer& operator=(const StbFontRasterizer&) = delete;

    bool canOpen(const std::string& path, int pixelSize, std::string& error) override;
    int lineHeight(const std::string& path, int pixelSize) override;
    int lineWidth(const std::string& path, int pixelSize, const std::string& text) override;
    std::size_t fittingLength(const std::string& path, int pixelSize, const std::string& text,
                              int maxWidth) override;
    bool renderLine(const std::string& path, int pixelSize, const std::string& text,
                    Image& out) override;

    struct Font;
    struct Layout;

  private:
    const Font* font(const std::string& path, int pixelSize, std::string* error);
    std::map<std::string, std::unique_ptr<Font>> fonts_;
};

}  // namespace engine
