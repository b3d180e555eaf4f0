#pragma once

#include "engine/resources/ImageCodec.h"

namespace engine {

// Pictures through SDL2_image (PNG and the other formats it reads).
class SdlImageCodec final : public ImageCodec {
  public:
    SdlImageCodec();
    ~SdlImageCodec() override;
    SdlImageCodec(const SdlImageCodec&) = delete;
    SdlImageCodec& operator=(const SdlImageCodec&) = delete;

    bool load(const std::string& path, Image& out, std::string& error) override;
    bool savePng(const Image& image, const std::string& path, std::string& error) override;
    // SDL's per-thread state (its error text) is given back only by SDL's own threads.
    void endWorkerThread() override;

    // Pictures larger than this on a side are refused.
    static constexpr int maxSide = 16384;
};

}  // namespace engine
