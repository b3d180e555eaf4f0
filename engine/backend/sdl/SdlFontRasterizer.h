#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/resources/FontRasterizer.h"

struct _TTF_Font;

namespace engine {

// Type through SDL2_ttf, one open face per file and size. SDL_ttf cannot share a face between
// sizes, and each open face holds about a third of a megabyte of tables and glyphs, so only
// the faces used last stay open (a screen writes in a few sizes at a time; the menu alone asks
// for twenty), and the one used longest ago is closed to open another. Opening one takes a
// quarter of a millisecond; resizing an open face would take four times as long. Each font
// file is read into memory once and every face opened from there: opening one from the file
// reads it in hundreds of small seeks and reads.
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

    // How many faces stay open at most.
    static constexpr std::size_t keptFaces = 8;
    std::size_t openFaces() const { return fonts_.size(); }

  private:
    struct OpenFace {
        _TTF_Font* font = nullptr;
        std::uint64_t lastUse = 0;
    };
    _TTF_Font* font(const std::string& path, int pixelSize, std::string* error);
    void closeLeastRecentlyUsed();
    // The bytes of a font file, read once (null when it cannot be read).
    const std::string* fileBytes(const std::string& path);
    bool initialised_ = false;
    std::uint64_t uses_ = 0;
    std::map<std::string, std::string> files_;
    std::map<std::pair<std::string, int>, OpenFace> fonts_;
};

}  // namespace engine
