#pragma once

#include <map>
#include <string>

#include "engine/FontRasterizer.h"

struct _TTF_Font;

namespace engine {

// Type through SDL2_ttf; each font file stays open once, at the size last written in.
class SdlFontRasterizer final : public FontRasterizer {
  public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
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
    struct OpenFont {
        _TTF_Font* font = nullptr;
        int pixelSize = 0;
    };
    std::map<std::string, OpenFont> fonts_;
};

}  // namespace engine
