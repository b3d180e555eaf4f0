#pragma once

#include <string>

#include "tools/atlas/Manifest.h"
#include "tools/atlas/PictureRenderer.h"

namespace reversi::atlas {

// Makes every picture of the manifest and writes the run-time resources: one texture and one
// plist per atlas, and the pictures loaded by their own file names.
class AssetBuilder {
  public:
    AssetBuilder(const Manifest& manifest, const PictureRenderer& renderer)
        : manifest_(manifest), renderer_(renderer) {}

    bool build(const std::string& outputDirectory, std::string& error) const;
    // For review: also writes every atlas picture as a PNG of its own into this folder.
    void setLooseDirectory(std::string directory) { looseDirectory_ = std::move(directory); }

    // The texture file written beside an atlas plist ("x_atlas.plist" -> "x_atlas.png").
    static std::string textureNameFor(const std::string& plistName);

  private:
    bool buildAtlas(const std::string& plistName, const std::string& outputDirectory,
                    std::string& error) const;

    const Manifest& manifest_;
    const PictureRenderer& renderer_;
    std::string looseDirectory_;
};

}  // namespace reversi::atlas
