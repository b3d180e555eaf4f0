#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// What an atlas's index says, as read, before any check: the texture beside it, its declared
// size and scale, and each frame's pixel rectangle. A field that is missing or of the wrong
// kind is empty; SpriteFrameCache judges the whole.
//
// Two files hold the same index: the XML property list the game names ("x_atlas.plist", read
// with libplist) and a JSON copy beside it ("x_atlas.json", for builds without libplist: the
// browser). The atlas tool writes both from one description.
struct AtlasIndex {
    struct Frame {
        std::string name;
        std::optional<double> x;
        std::optional<double> y;
        std::optional<double> w;
        std::optional<double> h;
        // The texture beside the atlas that holds this frame, when not the first one (an atlas
        // too large for one texture).
        std::optional<std::string> texture;
    };
    std::optional<std::string> texture;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> scale;
    // Empty when there is no "frames" dictionary at all.
    std::optional<std::vector<Frame>> frames;

    // From the text of a property list, or of its JSON copy. Null, with `problem` saying why,
    // when the text is not a dictionary (an object) at its root.
    static std::optional<AtlasIndex> fromPlist(const std::string& xml, std::string& problem);
    static std::optional<AtlasIndex> fromJson(const std::string& json, std::string& problem);

    // Whether this build reads property lists (natively) or only JSON (the browser).
    static bool readsPlist();
    // The file that holds the index of the atlas the game names `atlasName`: that file, or,
    // where property lists are not read, the JSON copy beside a ".plist" name.
    static std::string indexFileFor(const std::string& atlasName);
    // "x_atlas.plist" → "x_atlas.json".
    static std::string jsonNameFor(const std::string& plistName);
    // Reads the text of an index file: JSON when its name ends in ".json", else a property
    // list (a problem where property lists are not read).
    static std::optional<AtlasIndex> fromFile(const std::string& fileName, const std::string& text,
                                              std::string& problem);
};

}  // namespace engine
