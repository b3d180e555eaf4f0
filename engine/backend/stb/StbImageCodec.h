#pragma once

#include "engine/resources/ImageCodec.h"

namespace engine {

// Pictures through stb_image (PNG, JPEG, BMP, GIF, TGA, ...) and stb_image_write (PNG), for
// hosts without SDL: the browser. Keeps no state, so any thread may load while another does.
class StbImageCodec final : public ImageCodec {
  public:
    bool load(const std::string& path, Image& out, std::string& error) override;
    bool savePng(const Image& image, const std::string& path, std::string& error) override;

    // Pictures larger than this on a side are refused before they are decoded.
    static constexpr int maxSide = 16384;
};

}  // namespace engine
