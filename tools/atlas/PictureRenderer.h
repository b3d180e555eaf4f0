#pragma once

#include <string>

#include "tools/atlas/Manifest.h"
#include "tools/atlas/Surface.h"

namespace reversi::atlas {

// Makes the picture of one manifest entry from its source, `scale` pixels to the design point
// (1, 2 or 3: the picture sets), each drawn at that resolution:
//   svg:FILE          an SVG drawing in <sources>/svg/FILE, of the entry's size
//   disc:black|white  the classic glossy disc lying still
//   flip:b2w:N        frame N (0..10) of the black-to-white flip; flip:w2b:N the other way
class PictureRenderer {
  public:
    explicit PictureRenderer(std::string sourceDirectory)
        : sourceDirectory_(std::move(sourceDirectory)) {}

    Surface render(const PictureEntry& entry, std::string& error, int scale = 1) const;
    // The files a picture is made from (for build dependencies); empty for procedural ones.
    std::string sourceFile(const PictureEntry& entry) const;

  private:
    std::string sourceDirectory_;
};

}  // namespace reversi::atlas
