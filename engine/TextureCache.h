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
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

  private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
