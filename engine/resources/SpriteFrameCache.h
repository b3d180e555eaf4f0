#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/resources/SpriteFrame.h"

namespace engine {

// Named frames, loaded from atlas property lists or registered one by one.
//
// Atlas format (XML property list): a dictionary with "metadata" (texture: the picture file
// beside the plist; width, height: its size in pixels; scale: pixels per design point) and
// "frames" (frame name → dictionary with integer x, y, w, h: the pixel rectangle, origin
// top-left; a frame may name in "texture" another picture beside the plist that holds it, for an
// atlas too large for one texture). Frames are neither rotated nor trimmed. Atlases are named by
// their plist, found in the chosen picture set (PictureSets); a build without libplist reads the
// JSON copy beside it instead (see AtlasIndex).
class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of an atlas (found by name through FileUtils). A missing or
    // malformed atlas or texture adds nothing: false, with one log line naming the file.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Starts reading the atlas's texture on a worker thread (TextureCache::prefetchImage), so
    // that a later addSpriteFramesWithFile does not read it on the engine's thread. Quiet: a
    // bad atlas is reported when it is added.
    void prefetchSpriteFramesWithFile(const std::string& plistName);
    // Drops the frames that this atlas added and frees its texture (TextureCache::
    // unloadTextureForKey): a sprite or animation that still holds one of the frames gets the
    // pixels back when it is drawn.
    void removeSpriteFramesFromFile(const std::string& plistName);
    // Registers the whole picture of a file as a frame named by the file name. Returns the
    // frame (an existing one of that name is kept), or null (logged).
    RefPtr<SpriteFrame> addSpriteFrameFromFile(const std::string& fileName);
    void addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeAllSpriteFrames();

    // Null (not logged) when there is no frame of that name.
    RefPtr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    std::size_t size() const { return frames_.size(); }
    bool isAtlasLoaded(const std::string& plistName) const;

  private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    // Atlas full path → its frame names and texture paths.
    struct LoadedAtlas {
        std::vector<std::string> frameNames;
        std::vector<std::string> texturePaths;
    };
    std::map<std::string, LoadedAtlas> atlases_;
};

}  // namespace engine
