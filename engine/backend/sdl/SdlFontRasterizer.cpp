/*
 * Measures and draws lines of text through SDL_ttf. Every query asks font() for the face of its
 * path and size, which comes from the open ones or is opened from file bytes kept in memory.
 * Without a face the queries answer 0 or false. A face pointer holds only until a later font()
 * call closes that face to make room, so each method fetches it anew and keeps none.
 */
#include "engine/backend/sdl/SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/resources/FileUtils.h"

namespace engine {

namespace {
// A font file larger than this is not one of ours (and SDL's memory reader counts in ints).
constexpr std::size_t maxFontFileBytes = 64u * 1024u * 1024u;
}  // namespace

// A failed start is only recorded here; font() then refuses each request with a message.
SdlFontRasterizer::SdlFontRasterizer() {
    initialised_ = TTF_Init() == 0;
}

// Faces are closed before the library quits. The file bytes they read from are members, destroyed
// after this body has run.
SdlFontRasterizer::~SdlFontRasterizer() {
    for (auto& [key, face] : fonts_) {
        TTF_CloseFont(face.font);
    }
    if (initialised_) {
        TTF_Quit();
    }
}

// Null on failure, with the reason in error when the caller passes one; the measuring and drawing
// methods pass null.
TTF_Font* SdlFontRasterizer::font(const std::string& path, int pixelSize, std::string* error) {
    if (!initialised_) {
        if (error != nullptr) {
            *error = "the type library did not start";
        }
        return nullptr;
    }
    if (pixelSize <= 0 || pixelSize > 2000) {
        if (error != nullptr) {
            *error = "unusable size " + std::to_string(pixelSize);
        }
        return nullptr;
    }
    auto key = std::make_pair(path, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        // A running count instead of a clock: each hit or opening takes the next number, so no two
        // faces tie for the oldest.
        it->second.lastUse = ++uses_;
        return it->second.font;
    }
    // Room is made before opening, so there are never more than keptFaces: with 8 open, one closes
    // and the new one is the eighth again.
    if (fonts_.size() >= keptFaces) {
        closeLeastRecentlyUsed();
    }
    const std::string* bytes = fileBytes(path);
    if (bytes == nullptr) {
        if (error != nullptr) {
            *error = "cannot read the font file '" + path + "'";
        }
        return nullptr;
    }
    // The face reads from the kept bytes, which outlive it; closing it frees only the reader.
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 hands the reader to SDL_ttf, which frees it with the face, or at once if opening
    // fails.
    TTF_Font* opened = source != nullptr ? TTF_OpenFontRW(source, 1, pixelSize) : nullptr;
    if (opened == nullptr) {
        if (error != nullptr) {
            *error = TTF_GetError();
        }
        return nullptr;
    }
    fonts_[key] = OpenFace{opened, ++uses_};
    return opened;
}

// The pointer stays valid for the life of this object: entries of a std::map do not move when
// others are added, and nothing removes from files_. Open faces depend on that. A failed read is
// not remembered, so the next request tries again.
const std::string* SdlFontRasterizer::fileBytes(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) {
        std::optional<std::string> bytes = FileUtils::readFile(path);
        if (!bytes || bytes->empty() || bytes->size() > maxFontFileBytes) {
            return nullptr;
        }
        it = files_.emplace(path, std::move(*bytes)).first;
    }
    return &it->second;
}

void SdlFontRasterizer::closeLeastRecentlyUsed() {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    if (oldest != fonts_.end()) {
        TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
}

// The face opened for the test stays among the open ones, so a query that follows for the same
// path and size finds it ready.
bool SdlFontRasterizer::canOpen(const std::string& path, int pixelSize, std::string& error) {
    return font(path, pixelSize, &error) != nullptr;
}

int SdlFontRasterizer::lineHeight(const std::string& path, int pixelSize) {
    TTF_Font* f = font(path, pixelSize, nullptr);
    return f != nullptr ? TTF_FontHeight(f) : 0;
}

int SdlFontRasterizer::lineWidth(const std::string& path, int pixelSize, const std::string& text) {
    TTF_Font* f = font(path, pixelSize, nullptr);
    int width = 0;
    int height = 0;
    // SDL_ttf returns 0 for success; a failed measurement counts as no width.
    if (f == nullptr || text.empty() || TTF_SizeUTF8(f, text.c_str(), &width, &height) != 0) {
        return 0;
    }
    return width;
}

// The result is in bytes and never splits a character, so the text can be cut there. If 2
// characters of "aéb" fit, the answer is 3: one byte for a, two for é (C3 A9, where A9 & C0 is 80
// and so continues).
std::size_t SdlFontRasterizer::fittingLength(const std::string& path, int pixelSize,
                                             const std::string& text, int maxWidth) {
    TTF_Font* f = font(path, pixelSize, nullptr);
    int extent = 0;
    int characters = 0;
    if (f == nullptr || text.empty() || maxWidth <= 0 ||
        TTF_MeasureUTF8(f, text.c_str(), maxWidth, &extent, &characters) != 0) {
        return 0;
    }
    // Counted in characters: step over that many, each a lead byte and its continuations.
    std::size_t bytes = 0;
    for (int i = 0; i < characters && bytes < text.size(); ++i) {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) {
            ++bytes;
        }
    }
    return bytes;
}

bool SdlFontRasterizer::renderLine(const std::string& path, int pixelSize, const std::string& text,
                                   Image& out) {
    TTF_Font* f = font(path, pixelSize, nullptr);
    if (f == nullptr || text.empty()) {
        return false;
    }
    // White text with its shape in the alpha channel: a colour multiplied in later comes out
    // exactly as given.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) {
        return false;
    }
    // Set only once nothing can fail any more, so a false result leaves out as it was.
    out = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const unsigned char*>(rgba->pixels);
    // Row by row, because SDL may pad its rows: at a width of 10 the picture's rows are 40 bytes
    // apart, the surface's pitch bytes.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * rgba->w * 4],
                    source + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace engine
