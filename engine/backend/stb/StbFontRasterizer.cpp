/*
 * Measures and draws single lines of text with stb_truetype, rounding as SDL2_ttf does. Each
 * public call starts in font(), which checks the size and loads the file or finds it in fonts_. A
 * Layout then walks the text once, placing glyphs and tracking how far the line reaches, and the
 * measuring calls read their answers from it. renderLine builds the same Layout, so a picture is
 * exactly as wide and high as lineWidth and lineHeight report, and then merges the glyph bitmaps
 * into one coverage buffer that becomes the alpha of a white image.
 */
#include "engine/backend/stb/StbFontRasterizer.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace engine {

// info keeps a pointer into data's buffer, so data must not be resized or changed once
// stbtt_InitFont has run.
struct StbFontRasterizer::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascender = 0;   // font units, up from the baseline
    int descender = 0;  // font units, negative below it
    // This stays in force when the font's header gives 0, so that dividing by it is always
    // possible.
    int unitsPerEm = 1000;
};

namespace {

constexpr int largestSize = 2000;
constexpr char32_t replacementCharacter = 0xFFFD;

// One character of UTF-8 from `text` at `at`, which moves past it; a broken sequence is one
// replacement character per byte, as SDL2_ttf reads it.
char32_t nextCharacter(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The lead byte's high bits give the length and its low bits start the value. For the bytes C3
    // A9, 0xC3 & 0x1F is 3, and the loop below makes (3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++at;
        return replacementCharacter;
    }
    // A sequence cut off by the end of the text gives up only its lead byte; the bytes left over
    // are then read one by one on the next calls. The check also keeps the loop below inside the
    // string.
    if (at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return replacementCharacter;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(at + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return replacementCharacter;
        }
        value = (value << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return value;
}

bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    // Each step runs only if the one before it worked: a failed seek or tell leaves size at -1,
    // which skips the read, and the file is still closed at the one exit.
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long size = read ? std::ftell(file) : -1;
    read = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size));
        read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return read;
}

}  // namespace

// FreeType's fixed-point steps, which SDL2_ttf's sizes come from: 16.16 scales and 26.6
// pixel positions, so that both backends round alike.
std::int64_t divideFixed(std::int64_t a, std::int64_t b) {
    // The division works on magnitudes and puts the sign back at the end, so halves round away
    // from zero on both sides. b must not be 0. For 16 pixels and 2048 units per em, a is 1024 and
    // the result is 32768, which is 0.5 in 16.16: one font unit is half of a 64th of a pixel.
    const bool negative = (a < 0) != (b < 0);
    const std::int64_t q = ((std::llabs(a) << 16) + std::llabs(b) / 2) / std::llabs(b);
    return negative ? -q : q;
}

// With a 16.16 scale and a length in font units the product comes out in 26.6. An ascender of 1900
// at scale 32768 gives 950, or 14.84 pixels, which ceilPixels turns into 15.
std::int64_t multiplyFixed(std::int64_t a, std::int64_t b) {
    const bool negative = (a < 0) != (b < 0);
    const std::int64_t p = (std::llabs(a) * std::llabs(b) + 0x8000) >> 16;
    return negative ? -p : p;
}

int ceilPixels(std::int64_t f26) {
    return static_cast<int>(((f26 + 63) & -64) / 64);
}

// The mask rounds down for negative positions too, where plain division would round toward zero:
// -10 & -64 is -64, so the result is -1 and not 0.
int floorPixels(std::int64_t f26) {
    return static_cast<int>((f26 & -64) / 64);
}

// Where each glyph of a line goes, in whole pixels from the pen's start, and how far the line
// reaches on either side: as SDL2_ttf lays a line out with hinted glyphs, whose advances are
// whole pixels, and kerning in 64ths of a pixel.
struct StbFontRasterizer::Layout {
    struct Placed {
        int glyph = 0;
        int x = 0;
        std::size_t endByte = 0;  // the text's byte just past this character
    };
    std::vector<Placed> glyphs;
    float scale = 0.0f;
    int ascent = 0;
    int height = 0;
    int left = 0;   // the leftmost inked or advanced pixel (0 or less)
    int right = 0;  // one past the rightmost

    int width() const { return right - left; }

    // A negative maxWidth means no limit. Empty text still sets scale, ascent and height, which is
    // what lineHeight relies on.
    Layout(const Font& font, int pixelSize, const std::string& text, int maxWidth = -1) {
        scale = stbtt_ScaleForMappingEmToPixels(&font.info, static_cast<float>(pixelSize));
        const std::int64_t fixedScale = divideFixed(std::int64_t{pixelSize} * 64, font.unitsPerEm);
        ascent = ceilPixels(multiplyFixed(font.ascender, fixedScale));
        // The sum is rounded up once. With ascender 1900, descender -500 and scale 32768 it is
        // 1200 in 26.6, or 18.75 pixels, so the line is 19 high.
        height = ceilPixels(multiplyFixed(font.ascender - font.descender, fixedScale));
        std::int64_t pen = 0;  // 26.6
        int previous = -1;
        std::size_t at = 0;
        while (at < text.size()) {
            const char32_t character = nextCharacter(text, at);
            // A character the font lacks gives glyph 0, which is placed like any other glyph and
            // not skipped.
            const int glyph = stbtt_FindGlyphIndex(&font.info, static_cast<int>(character));
            // Kerning moves the pen before the glyph is placed and keeps its fraction, so small
            // corrections add up along the line. The first glyph has no left neighbour, hence the
            // -1.
            if (previous >= 0) {
                pen += multiplyFixed(stbtt_GetGlyphKernAdvance(&font.info, previous, glyph),
                                     fixedScale);
            }
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&font.info, glyph, &advance, &bearing);
            int x0 = 0;
            int y0 = 0;
            int x1 = 0;
            int y1 = 0;
            stbtt_GetGlyphBitmapBox(&font.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
            const int x = floorPixels(pen);
            // Only the advance is rounded to whole pixels, not the pen. An advance of 600 becomes
            // (600 + 32) & -64 = 576, which is 9 pixels.
            const std::int64_t next = pen + ((multiplyFixed(advance, fixedScale) + 32) & -64);
            const bool inked = x1 > x0;
            // Ink may start left of the pen or hang over past the advance, so both count toward
            // the line's reach. A blank glyph such as a space has an empty box and adds only its
            // advance.
            const int newLeft = inked ? std::min(left, x + x0) : left;
            const int newRight = std::max({right, floorPixels(next), inked ? x + x1 : right});
            // The test comes before anything is stored, so a glyph that does not fit leaves left,
            // right and glyphs as they were. The line ends there, even if a later, narrower glyph
            // would still fit.
            if (maxWidth >= 0 && newRight - newLeft > maxWidth) {
                break;
            }
            left = newLeft;
            right = newRight;
            glyphs.push_back({glyph, x, at});
            pen = next;
            previous = glyph;
        }
    }
};

StbFontRasterizer::StbFontRasterizer() = default;
StbFontRasterizer::~StbFontRasterizer() = default;

// Fonts are cached by path alone, because the outlines serve every size; pixelSize is only checked
// against the range 1 to 2000. Entries are not removed, so a returned pointer stays valid as long
// as this object lives.
const StbFontRasterizer::Font* StbFontRasterizer::font(const std::string& path, int pixelSize,
                                                       std::string* error) {
    const auto fail = [&](const std::string& why) -> const Font* {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    };
    if (pixelSize <= 0 || pixelSize > largestSize) {
        return fail("unusable size " + std::to_string(pixelSize));
    }
    auto found = fonts_.find(path);
    if (found != fonts_.end()) {
        // A null entry stands for a file that was read but refused.
        return found->second ? found->second.get() : fail("not a usable font file");
    }
    auto loaded = std::make_unique<Font>();
    // A file that cannot be read is not remembered, so the next call tries it again.
    if (!readWholeFile(path, loaded->data)) {
        return fail("cannot open '" + path + "'");
    }
    const int offset = stbtt_GetFontOffsetForIndex(loaded->data.data(), 0);
    if (loaded->data.size() < 12 || offset < 0 ||
        stbtt_InitFont(&loaded->info, loaded->data.data(), offset) == 0) {
        // Remembered, so that a bad file is not read again for every label.
        fonts_[path] = nullptr;
        return fail("not a usable font file");
    }
    int lineGap = 0;
    stbtt_GetFontVMetrics(&loaded->info, &loaded->ascender, &loaded->descender, &lineGap);
    // The em's size in font units, from the font's header table.
    const int unitsPerEm = ttUSHORT(loaded->data.data() + loaded->info.head + 18);
    if (unitsPerEm > 0) {
        loaded->unitsPerEm = unitsPerEm;
    }
    return (fonts_[path] = std::move(loaded)).get();
}

bool StbFontRasterizer::canOpen(const std::string& path, int pixelSize, std::string& error) {
    return font(path, pixelSize, &error) != nullptr;
}

int StbFontRasterizer::lineHeight(const std::string& path, int pixelSize) {
    const Font* f = font(path, pixelSize, nullptr);
    return f != nullptr ? Layout(*f, pixelSize, std::string()).height : 0;
}

int StbFontRasterizer::lineWidth(const std::string& path, int pixelSize, const std::string& text) {
    const Font* f = font(path, pixelSize, nullptr);
    return f != nullptr && !text.empty() ? Layout(*f, pixelSize, text).width() : 0;
}

// The result counts bytes, not characters, and falls on a character boundary, so the text can be
// cut there without splitting a UTF-8 sequence. A limit of 0 or less has to return early, since
// Layout takes a negative one as no limit.
std::size_t StbFontRasterizer::fittingLength(const std::string& path, int pixelSize,
                                             const std::string& text, int maxWidth) {
    const Font* f = font(path, pixelSize, nullptr);
    if (f == nullptr || text.empty() || maxWidth <= 0) {
        return 0;
    }
    const Layout layout(*f, pixelSize, text, maxWidth);
    return layout.glyphs.empty() ? 0 : layout.glyphs.back().endByte;
}

// On false, out is left untouched.
bool StbFontRasterizer::renderLine(const std::string& path, int pixelSize, const std::string& text,
                                   Image& out) {
    const Font* f = font(path, pixelSize, nullptr);
    if (f == nullptr || text.empty()) {
        return false;
    }
    const Layout layout(*f, pixelSize, text);
    if (layout.width() <= 0 || layout.height <= 0) {
        return false;
    }
    const int width = layout.width();
    const int height = layout.height;
    std::vector<unsigned char> coverage(static_cast<std::size_t>(width) * height, 0);
    std::vector<unsigned char> glyphPixels;
    for (const Layout::Placed& placed : layout.glyphs) {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        // The box must use the same scale as Layout did, or the ink would not match the width
        // measured there.
        stbtt_GetGlyphBitmapBox(&f->info, placed.glyph, layout.scale, layout.scale, &x0, &y0, &x1,
                                &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        if (w <= 0 || h <= 0) {
            continue;
        }
        glyphPixels.assign(static_cast<std::size_t>(w) * h, 0);
        stbtt_MakeGlyphBitmap(&f->info, glyphPixels.data(), w, h, w, layout.scale, layout.scale,
                              placed.glyph);
        // Overlapping glyphs keep the stronger coverage; what falls outside the line is cut.
        const int originX = placed.x + x0 - layout.left;
        // y0 is measured down from the baseline, so ink above it is negative: with an ascent of 15
        // and y0 of -11 the glyph's top row lands on row 4.
        const int originY = layout.ascent + y0;
        // Starting at -originY skips the rows above the image: with originY at -2, the first row
        // copied is y = 2. The columns are cut in the same way.
        for (int y = std::max(0, -originY); y < h && originY + y < height; ++y) {
            for (int x = std::max(0, -originX); x < w && originX + x < width; ++x) {
                unsigned char& target =
                    coverage[static_cast<std::size_t>(originY + y) * width + (originX + x)];
                target = std::max(target, glyphPixels[static_cast<std::size_t>(y) * w + x]);
            }
        }
    }
    out = Image(width, height);
    // The colour is white everywhere, even where alpha is 0; only alpha carries the shape.
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        out.pixels[i * 4 + 0] = 255;
        out.pixels[i * 4 + 1] = 255;
        out.pixels[i * 4 + 2] = 255;
        out.pixels[i * 4 + 3] = coverage[i];
    }
    return true;
}

}  // namespace engine
