#pragma once

#include "engine/backend/stb/StbImageCodec.h"
#include "engine/resources/ImageCodec.h"

namespace engine {

// The desktop's pictures: PNG through libpng, decoded row by row straight into the picture's
// own memory, so that reading an atlas of megabytes holds one copy of its pixels and not two
// or three (a decoder that inflates the whole file first, then filters it into a picture of
// its own, holds the compressed file, the inflated rows and the pixels at once). Other
// formats, and writing, go through stb. Keeps no state, so any thread may load while another
// does.
class PngImageCodec final : public ImageCodec {
  public:
    bool load(const std::string& path, Image& out, std::string& error) override;
    bool savePng(const Image& image, const std::string& path, std::string& error) override;

    // Pictures larger than this on a side are refused before they are decoded.
    static constexpr int maxSide = StbImageCodec::maxSide;

  private:
    StbImageCodec others_;
};

}  // namespace engine
