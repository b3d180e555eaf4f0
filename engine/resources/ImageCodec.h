#pragma once

#include <string>

#include "engine/resources/Image.h"

namespace engine {

// Reads and writes picture files.
class ImageCodec {
  public:
    virtual ~ImageCodec() = default;
    // False with a reason when the file is missing or is not a picture. May run on a worker
    // thread (TextureCache::prefetchImage) while the engine's thread uses the codec too.
    virtual bool load(const std::string& path, Image& out, std::string& error) = 0;
    virtual bool savePng(const Image& image, const std::string& path, std::string& error) = 0;
    // A worker thread that used load() is about to end: what the codec keeps for that thread
    // goes.
    virtual void endWorkerThread() {}
};

}  // namespace engine
