/*
 * Decides by a build switch and by file name which of an atlas's two index files is used and which
 * parser reads it. indexFileFor gives the name to load, and fromFile then takes that name with the
 * loaded text.
 */
#include "engine/resources/AtlasIndex.h"

namespace engine {

bool AtlasIndex::readsPlist() {
#ifdef REVERSI_ATLAS_INDEX_PLIST
    return true;
#else
    return false;
#endif
}

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first, as the subtraction would wrap around for a text shorter than the
    // suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string AtlasIndex::jsonNameFor(const std::string& plistName) {
    const std::string suffix = ".plist";
    // A name without the suffix is kept whole: "x_atlas" also becomes "x_atlas.json".
    return (endsWith(plistName, suffix) ? plistName.substr(0, plistName.size() - suffix.size())
                                        : plistName) +
           ".json";
}

std::string AtlasIndex::indexFileFor(const std::string& atlasName) {
    return readsPlist() || endsWith(atlasName, ".json") ? atlasName : jsonNameFor(atlasName);
}

std::optional<AtlasIndex> AtlasIndex::fromFile(const std::string& fileName, const std::string& text,
                                               std::string& problem) {
    if (endsWith(fileName, ".json")) {
        return fromJson(text, problem);
    }
#ifdef REVERSI_ATLAS_INDEX_PLIST
    return fromPlist(text, problem);
#else
    problem = "property lists are not read in this build";
    return std::nullopt;
#endif
}

}  // namespace engine
