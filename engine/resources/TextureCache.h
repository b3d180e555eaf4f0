#pragma once

#include <future>
#include <map>
#include <optional>
#include <string>

#include "engine/resources/Image.h"

#include "engine/base/RefPtr.h"
#include "engine/resources/Texture2D.h"

namespace engine {

// Pictures loaded from files, shared by name. Reach it through Director::getTextureCache().
class TextureCache {
  public:
    // A picture by file name (found through FileUtils). Null, with one log line naming the
    // file, when it is missing or not a picture.
    RefPtr<Texture2D> addImage(const std::string& fileName);
    // The same for a full path the engine found itself (an atlas's texture).
    RefPtr<Texture2D> addImageAtPath(const std::string& fullPath);
    // Starts reading a picture on a worker thread, so that a later addImage of the same file
    // only hands the pixels to the device: a scene can be built inside a running animation
    // without a long frame. Nothing happens for a picture that is loaded or being read, or
    // without a backend; a picture that cannot be read is reported by the addImage that
    // wants it.
    void prefetchImage(const std::string& fileName);
    void prefetchImageAtPath(const std::string& fullPath);
    bool isPrefetching(const std::string& fullPath) const { return pending_.count(fullPath) != 0; }

    // Already loaded under this name, or null.
    RefPtr<Texture2D> getTextureForKey(const std::string& fileName) const;
    void removeTexture(const Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    // Frees a picture that is no longer shown. A texture nothing else holds is forgotten; one
    // still held (by a kept frame or animation) gives its pixels back and stays known, so that
    // adding the same file again brings back that very texture instead of a second copy.
    void unloadTextureForKey(const std::string& fileNameOrPath);
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

  private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
    // Full path → the picture being read (nothing when it could not be read).
    std::map<std::string, std::future<std::optional<Image>>> pending_;
};

}  // namespace engine
