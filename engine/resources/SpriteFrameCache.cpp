/*
 * Keeps sprite frames by name, filled from atlases, single picture files or frames handed in.
 * Adding an atlas resolves its index in the chosen picture set, reads and checks the head, loads
 * the textures through TextureCache, builds the frames, and only then stores them. atlases_
 * records under the index path which frame names and texture paths an atlas brought, and removal
 * works from that record. frames_ is one namespace for all sources, so the latest frame stored
 * under a name is the one returned.
 */
#include "engine/resources/SpriteFrameCache.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/base/Log.h"
#include "engine/resources/AtlasIndex.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PictureSets.h"
#include "engine/resources/TextureCache.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {

// Where the index of the atlas the game names `plistName` lies, in the chosen picture set
// (empty when it is not found).
std::string indexPathFor(const std::string& plistName) {
    // This path is also the key of atlases_, so the same name can lead to a different key once
    // another picture set is chosen.
    return PictureSets::find(AtlasIndex::indexFileFor(plistName)).path;
}

// A texture name the index gives, checked: a file beside the index, or empty with `problem`.
std::string checkedTextureName(const std::optional<std::string>& name, std::string& problem) {
    if (!name || name->empty()) {
        problem = "metadata has no texture name";
        return {};
    }
    // isSafeRelativeName would refuse a NUL as well; testing it first gives it a message of its
    // own and keeps the name out of the log text.
    if (name->find('\0') != std::string::npos) {
        problem = "the texture name holds a NUL byte";
        return {};
    }
    if (!FileUtils::isSafeRelativeName(*name)) {
        problem = "texture name '" + *name + "' does not lie beside the atlas";
        return {};
    }
    return *name;
}

// What an atlas says before its frames: its index and the textures it names beside it (the
// first one first).
struct AtlasHead {
    AtlasIndex index;
    std::string textureName;
    std::string texturePath;
    std::vector<std::string> otherTextureNames;

    std::string pathOf(const std::string& name) const {
        namespace fs = std::filesystem;
        // With texturePath "res/2x/a.png", the name "b.png" gives "res/2x/b.png".
        return (fs::path(texturePath).parent_path() / name).string();
    }
};

// Reads the atlas's index and checks its texture names. On failure, `problem` says why and
// `unreadable` tells a file that could not be read from one that is malformed.
std::optional<AtlasHead> readAtlasHead(const std::string& indexPath, std::string& problem,
                                       bool& unreadable) {
    namespace fs = std::filesystem;
    unreadable = false;
    std::optional<std::string> text = FileUtils::readFile(indexPath);
    if (!text) {
        // `problem` stays untouched on this path, so the caller has to look at the flag before
        // using the text.
        unreadable = true;
        return std::nullopt;
    }
    std::optional<AtlasIndex> index = AtlasIndex::fromFile(indexPath, *text, problem);
    if (!index) {
        return std::nullopt;
    }
    AtlasHead head;
    head.index = std::move(*index);
    head.textureName = checkedTextureName(head.index.texture, problem);
    if (head.textureName.empty()) {
        return std::nullopt;
    }
    // Built from the index's own folder and not searched for, so a 2x index gets the texture lying
    // with it and not a 1x file of the same name.
    head.texturePath = (fs::path(indexPath).parent_path() / head.textureName).string();
    if (head.index.frames) {
        for (const AtlasIndex::Frame& frame : *head.index.frames) {
            // A frame that names no texture belongs to the main one.
            if (!frame.texture || *frame.texture == head.textureName) {
                continue;
            }
            const std::string name = checkedTextureName(frame.texture, problem);
            if (name.empty()) {
                problem = "frame '" + frame.name + "': " + problem;
                return std::nullopt;
            }
            // Each further texture is listed once, in the order the frames first name it, however
            // many frames share it.
            if (std::find(head.otherTextureNames.begin(), head.otherTextureNames.end(), name) ==
                head.otherTextureNames.end()) {
                head.otherTextureNames.push_back(name);
            }
        }
    }
    return head;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    namespace fs = std::filesystem;
    const std::string indexPath = indexPathFor(plistName);
    // Tested before atlases_ is consulted, so an atlas whose index file has since gone is reported
    // as not found even if its frames are loaded.
    if (indexPath.empty() || !fs::is_regular_file(indexPath)) {
        log("SpriteFrameCache: atlas '%s' not found", plistName.c_str());
        return false;
    }
    // Adding a loaded atlas again succeeds without reading anything or replacing frames.
    if (atlases_.count(indexPath) != 0) {
        return true;
    }
    // Returns false so that each check below can log and fail in one statement.
    auto malformed = [&](const std::string& why) {
        log("SpriteFrameCache: atlas '%s' is malformed: %s", indexPath.c_str(), why.c_str());
        return false;
    };
    std::string problem;
    bool unreadable = false;
    std::optional<AtlasHead> head = readAtlasHead(indexPath, problem, unreadable);
    if (!head) {
        if (unreadable) {
            log("SpriteFrameCache: cannot read atlas '%s'", indexPath.c_str());
            return false;
        }
        return malformed(problem);
    }
    const AtlasIndex& index = head->index;
    const std::string& textureName = head->textureName;
    // An index without a scale counts as 1x. The negated test below refuses NaN along with 0 and
    // negative values.
    const double scale = index.scale.value_or(1.0);
    if (!(scale > 0.0)) {
        return malformed("scale is not above 0");
    }
    if (!index.frames) {
        return malformed("no frames dictionary");
    }

    TextureCache* textureCache = Director::getInstance()->getTextureCache();
    const auto textureScale = static_cast<float>(scale);
    // Textures are loaded before the frames are looked at because the bounds checks need their
    // real pixel sizes.
    RefPtr<Texture2D> texture = textureCache->addImageAtPath(head->texturePath, textureScale);
    if (!texture) {
        log("SpriteFrameCache: atlas '%s' has no usable texture '%s'", indexPath.c_str(),
            textureName.c_str());
        return false;
    }
    // A wrong declared size is only logged; the frames are checked against the real size below, so
    // the atlas may still load.
    if ((index.width && *index.width != texture->getPixelsWide()) ||
        (index.height && *index.height != texture->getPixelsHigh())) {
        log("SpriteFrameCache: atlas '%s' declares a texture size other than the %d x %d of '%s'",
            indexPath.c_str(), texture->getPixelsWide(), texture->getPixelsHigh(),
            textureName.c_str());
    }
    // Keyed by the names used in the index, not by full paths, since frames refer to their texture
    // that way.
    std::map<std::string, RefPtr<Texture2D>> textures{{textureName, texture}};
    for (const std::string& other : head->otherTextureNames) {
        RefPtr<Texture2D> page = textureCache->addImageAtPath(head->pathOf(other), textureScale);
        if (!page) {
            log("SpriteFrameCache: atlas '%s' has no usable texture '%s'", indexPath.c_str(),
                other.c_str());
            // One missing page fails the whole atlas, even if the frames on the other pages could
            // be used.
            return false;
        }
        textures[other] = std::move(page);
    }

    // Frames collect here first, so a malformed entry found halfway leaves frames_ and atlases_ as
    // they were.
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> loaded;
    for (const AtlasIndex::Frame& entry : *index.frames) {
        const std::string& name = entry.name;
        if (!entry.x || !entry.y || !entry.w || !entry.h) {
            return malformed("frame '" + name + "' lacks x, y, w or h");
        }
        // at() throws for an unknown key, but readAtlasHead has gathered each texture name the
        // frames use, and all of those were loaded above.
        const RefPtr<Texture2D>& holder = textures.at(entry.texture.value_or(textureName));
        const double x = *entry.x;
        const double y = *entry.y;
        const double w = *entry.w;
        const double h = *entry.h;
        // Checked in double, before the values are narrowed to float. On a page 1024 wide, x 1000
        // with w 24 fits exactly and w 25 is refused.
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > holder->getPixelsWide() ||
            y + h > holder->getPixelsHigh()) {
            return malformed("frame '" + name + "' does not lie inside the texture");
        }
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(holder,
                                Rect(static_cast<float>(x), static_cast<float>(y),
                                     static_cast<float>(w), static_cast<float>(h)),
                                textureScale, name);
        if (!frame) {
            return malformed("frame '" + name + "' cannot be made");
        }
        loaded.emplace_back(name, std::move(frame));
    }
    if (loaded.empty()) {
        return malformed("no frames");
    }
    // Nothing below returns failure, so the record and its frames are stored together.
    LoadedAtlas& atlas = atlases_[indexPath];
    for (const auto& [name, held] : textures) {
        // The path the texture itself reports is kept, because removal compares it with
        // getSourcePath() of the frames and unloads by it.
        atlas.texturePaths.push_back(held->getSourcePath());
    }
    for (auto& [name, frame] : loaded) {
        atlas.frameNames.push_back(name);
        // A frame already stored under this name is replaced, whichever atlas or file it came
        // from.
        frames_[name] = std::move(frame);
    }
    return true;
}

void SpriteFrameCache::prefetchSpriteFramesWithFile(const std::string& plistName) {
    const std::string indexPath = indexPathFor(plistName);
    if (indexPath.empty() || atlases_.count(indexPath) != 0) {
        return;
    }
    // A bad atlas is said when it is added; here it is only not read ahead.
    std::string problem;
    bool unreadable = false;
    // Uses the same head reader as addSpriteFramesWithFile, so the paths requested here are the
    // ones that call will ask for. Frames and atlases_ are not touched, and the atlas still has to
    // be added.
    if (std::optional<AtlasHead> head = readAtlasHead(indexPath, problem, unreadable)) {
        TextureCache* textures = Director::getInstance()->getTextureCache();
        textures->prefetchImageAtPath(head->texturePath);
        for (const std::string& other : head->otherTextureNames) {
            textures->prefetchImageAtPath(head->pathOf(other));
        }
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    // The name is resolved in the set chosen now, so an atlas loaded from another set is not
    // matched if its index resolves elsewhere.
    auto it = atlases_.find(indexPathFor(plistName));
    if (it == atlases_.end()) {
        return;
    }
    for (const std::string& name : it->second.frameNames) {
        auto frame = frames_.find(name);
        // A later atlas or file may have replaced the frame under the same name.
        const std::vector<std::string>& paths = it->second.texturePaths;
        // The name may also be gone already, through removeSpriteFrameByName.
        if (frame != frames_.end() && frame->second->getTexture() &&
            std::find(paths.begin(), paths.end(), frame->second->getTexture()->getSourcePath()) !=
                paths.end()) {
            frames_.erase(frame);
        }
    }
    for (const std::string& path : it->second.texturePaths) {
        Director::getInstance()->getTextureCache()->unloadTextureForKey(path);
    }
    // Erased last because `it` supplies both lists used above and is invalid afterwards.
    atlases_.erase(it);
}

RefPtr<SpriteFrame> SpriteFrameCache::addSpriteFrameFromFile(const std::string& fileName) {
    // Any frame of this name is returned, even one from an atlas, and the file is then not loaded.
    if (RefPtr<SpriteFrame> existing = getSpriteFrameByName(fileName)) {
        return existing;
    }
    RefPtr<Texture2D> texture = Director::getInstance()->getTextureCache()->addImage(fileName);
    if (!texture) {
        return nullptr;
    }
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(texture, fileName);
    // A failed frame is not stored, so the next call tries the file again.
    if (frame) {
        frames_[fileName] = frame;
    }
    return frame;
}

void SpriteFrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name) {
    // A null frame leaves whatever is stored under the name in place, so lookups need not handle a
    // stored null from here.
    if (!frame) {
        log("SpriteFrameCache: no frame given for '%s'", name.c_str());
        return;
    }
    frames_[name] = frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The atlas record stays, so adding its atlas again returns early and does not bring this
    // frame back; removing the atlas first does.
    frames_.erase(name);
}

void SpriteFrameCache::removeAllSpriteFrames() {
    // Both maps go together: with atlases_ kept, addSpriteFramesWithFile would take its early
    // return and leave the frames missing.
    frames_.clear();
    atlases_.clear();
}

RefPtr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // An unknown name gives null without a log line, which lets addSpriteFrameFromFile use this as
    // a plain test.
    return it != frames_.end() ? it->second : nullptr;
}

bool SpriteFrameCache::isAtlasLoaded(const std::string& plistName) const {
    // An atlas that is not found gives an empty key, which addSpriteFramesWithFile does not store,
    // so the answer is false.
    return atlases_.count(indexPathFor(plistName)) != 0;
}

}  // namespace engine
