/*
 * Callers name a font by path and pixel size in every measuring and drawing call instead of
 * holding a handle, and the opened fonts are kept in one map under that pair.
 */
#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/FontRasterizer.h"

struct _TTF_Font;

namespace engine {

// Type through SDL2_ttf; fonts stay open per file and size.
class SdlFontRasterizer final : public FontRasterizer {
  public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    // Not copyable, since two copies would hold the same raw font pointers.
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    bool canOpen(const std::string& path, int pixelSize, std::string& error) override;
    int lineHeight(const std::string& path, int pixelSize) override;
    int lineWidth(const std::string& path, int pixelSize, const std::string& text) override;
    std::size_t fittingLength(const std::string& path, int pixelSize, const std::string& text,
                              int maxWidth) override;
    bool renderLine(const std::string& path, int pixelSize, const std::string& text,
                    Image& out) override;

  private:
    _TTF_Font* font(const std::string& path, int pixelSize, std::string* error);
    bool initialised_ = false;
    // One file at sizes 12 and 24 takes two entries. Erasing an entry does not close its font.
    std::map<std::pair<std::string, int>, _TTF_Font*> fonts_;
};

}  // namespace engine
