#pragma once

#include <map>
#include <optional>
#include <string>

#include "tools/atlas/AtlasPacker.h"

namespace reversi::atlas {

// The atlas property list that the engine's sprite-frame cache reads: the texture file beside
// it, the texture's size, its scale (pixels per design point) and every frame's rectangle. An
// atlas too large for one texture (the 3x classic one) has more: a frame on another texture
// than the first names it in its own "texture" key.
struct AtlasPlist {
    std::string texture;
    int width = 0;
    int height = 0;
    double scale = 1.0;
    std::map<std::string, PixelRect> frames;
    // The frames that lie on another texture than `texture`, and that texture's file.
    std::map<std::string, std::string> frameTextures;

    // The texture file a frame lies on.
    const std::string& textureOf(const std::string& frameName) const;

    std::string toXml() const;
    bool write(const std::string& path, std::string& error) const;
    // The same index as JSON, for builds that read no property lists (the browser):
    // {"metadata": {"texture", "width", "height", "scale"},
    //  "frames": {NAME: {"x", "y", "w", "h"[, "texture"]}}}.
    std::string toJson() const;
    bool writeJson(const std::string& path, std::string& error) const;
    // "x_atlas.plist" → "x_atlas.json", beside it.
    static std::string jsonNameFor(const std::string& plistName);

    static std::optional<AtlasPlist> fromXml(const std::string& xml, std::string& error);
    static std::optional<AtlasPlist> read(const std::string& path, std::string& error);
};

}  // namespace reversi::atlas
