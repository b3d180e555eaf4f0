#pragma once

#include <map>
#include <string>

#include "engine/RefPtr.h"
#include "engine/Texture2D.h"

namespace engine {

// Pictures loaded from files, shared by name. Reach it through Director::getTextureCache().
class TextureCache {
  public:
    // A picture by file name (found through FileUtils). Null, with one log line naming the
    // file, when it is missing or not a picture.
    RefPtr<Texture2D> addImage(const std::string& fileName);
    // The same for a full path the engine found itself (an atlas's texture).
    RefPtr<Texture2D> addImageAtPath(const std::string& fullPath);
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
};

}  // namespace engine
