#pragma once

#include <string>

#include "tools/atlas/Manifest.h"
#include "tools/atlas/PictureRenderer.h"

namespace reversi::atlas {

// Makes every picture of the manifest and writes the run-time resources: one texture (or, when
// it does not fit in one, several) and one plist per atlas, and the pictures loaded by their
// own file names. It does so once for every picture set: the 1x set in the output folder
// itself, the 2x and 3x sets, drawn at their resolution, in its folders "2x" and "3x" under the
// same names, their indexes giving frame sizes in pixels with the set's scale, so that a frame
// measures the same in design points in every set.
class AssetBuilder {
  public:
    static constexpr int kSetScales[] = {1, 2, 3};

    AssetBuilder(const Manifest& manifest, const PictureRenderer& renderer)
        : manifest_(manifest), renderer_(renderer) {}

    bool build(const std::string& outputDirectory, std::string& error) const;
    // For review: also writes every atlas picture of the 1x set as a PNG of its own into this
    // folder.
    void setLooseDirectory(std::string directory) { looseDirectory_ = std::move(directory); }

    // The texture file written beside an atlas plist ("x_atlas.plist" -> "x_atlas.png"); the
    // further textures of an atlas that needs more are "x_atlas-2.png" and so on.
    static std::string textureNameFor(const std::string& plistName, std::size_t page = 0);
    // Where a set lies under the output folder: "" for 1x, else "2x", "3x".
    static std::string setFolder(int scale);

  private:
    bool buildSet(int scale, const std::string& directory, std::string& error) const;
    bool buildAtlas(const std::string& plistName, int scale, const std::string& directory,
                    std::string& error) const;

    const Manifest& manifest_;
    const PictureRenderer& renderer_;
    std::string looseDirectory_;
};

}  // namespace reversi::atlas
