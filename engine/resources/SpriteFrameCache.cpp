#include "engine/resources/SpriteFrameCache.h"

#include <filesystem>
#include <optional>

#include "engine/runtime/Director.h"
#include "engine/resources/AtlasIndex.h"
#include "engine/resources/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {

// Where the index of the atlas the game names `plistName` lies (empty when it is not found).
std::string indexPathFor(const std::string& plistName) {
    return FileUtils::getInstance()->fullPathForFilename(AtlasIndex::indexFileFor(plistName));
}

// What an atlas says before its frames: its index and the texture it names beside it.
struct AtlasHead {
    AtlasIndex index;
    std::string textureName;
    std::string texturePath;
};

// Reads the atlas's index and checks its texture name. On failure, `problem` says why and
// `unreadable` tells a file that could not be read from one that is malformed.
std::optional<AtlasHead> readAtlasHead(const std::string& indexPath, std::string& problem,
                                       bool& unreadable) {
    namespace fs = std::filesystem;
    unreadable = false;
    std::optional<std::string> text = FileUtils::readFile(indexPath);
    if (!text) {
        unreadable = true;
        return std::nullopt;
    }
    std::optional<AtlasIndex> index = AtlasIndex::fromFile(indexPath, *text, problem);
    if (!index) {
        return std::nullopt;
    }
    AtlasHead head;
    head.index = std::move(*index);
    const std::optional<std::string>& textureName = head.index.texture;
    if (!textureName || textureName->empty()) {
        problem = "metadata has no texture name";
        return std::nullopt;
    }
    if (textureName->find('\0') != std::string::npos) {
        problem = "the texture name holds a NUL byte";
        return std::nullopt;
    }
    if (!FileUtils::isSafeRelativeName(*textureName)) {
        problem = "texture name '" + *textureName + "' does not lie beside the atlas";
        return std::nullopt;
    }
    head.textureName = *textureName;
    head.texturePath = (fs::path(indexPath).parent_path() / head.textureName).string();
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
    if (indexPath.empty() || !fs::is_regular_file(indexPath)) {
        log("SpriteFrameCache: atlas '%s' not found", plistName.c_str());
        return false;
    }
    if (atlases_.count(indexPath) != 0) {
        return true;
    }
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
    const double scale = index.scale.value_or(1.0);
    if (!(scale > 0.0)) {
        return malformed("scale is not above 0");
    }
    if (!index.frames) {
        return malformed("no frames dictionary");
    }

    RefPtr<Texture2D> texture =
        Director::getInstance()->getTextureCache()->addImageAtPath(head->texturePath);
    if (!texture) {
        log("SpriteFrameCache: atlas '%s' has no usable texture '%s'", indexPath.c_str(),
            textureName.c_str());
        return false;
    }
    if ((index.width && *index.width != texture->getPixelsWide()) ||
        (index.height && *index.height != texture->getPixelsHigh())) {
        log("SpriteFrameCache: atlas '%s' declares a texture size other than the %d x %d of '%s'",
            indexPath.c_str(), texture->getPixelsWide(), texture->getPixelsHigh(),
            textureName.c_str());
    }

    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> loaded;
    for (const AtlasIndex::Frame& entry : *index.frames) {
        const std::string& name = entry.name;
        if (!entry.x || !entry.y || !entry.w || !entry.h) {
            return malformed("frame '" + name + "' lacks x, y, w or h");
        }
        const double x = *entry.x;
        const double y = *entry.y;
        const double w = *entry.w;
        const double h = *entry.h;
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > texture->getPixelsWide() ||
            y + h > texture->getPixelsHigh()) {
            return malformed("frame '" + name + "' does not lie inside the texture");
        }
        RefPtr<SpriteFrame> frame = SpriteFrame::create(
            texture,
            Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                 static_cast<float>(h)),
            static_cast<float>(scale), name);
        if (!frame) {
            return malformed("frame '" + name + "' cannot be made");
        }
        loaded.emplace_back(name, std::move(frame));
    }
    if (loaded.empty()) {
        return malformed("no frames");
    }
    LoadedAtlas& atlas = atlases_[indexPath];
    atlas.texturePath = texture->getSourcePath();
    for (auto& [name, frame] : loaded) {
        atlas.frameNames.push_back(name);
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
    if (std::optional<AtlasHead> head = readAtlasHead(indexPath, problem, unreadable)) {
        Director::getInstance()->getTextureCache()->prefetchImageAtPath(head->texturePath);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    auto it = atlases_.find(indexPathFor(plistName));
    if (it == atlases_.end()) {
        return;
    }
    for (const std::string& name : it->second.frameNames) {
        auto frame = frames_.find(name);
        // A later atlas or file may have replaced the frame under the same name.
        if (frame != frames_.end() && frame->second->getTexture() &&
            frame->second->getTexture()->getSourcePath() == it->second.texturePath) {
            frames_.erase(frame);
        }
    }
    Director::getInstance()->getTextureCache()->unloadTextureForKey(it->second.texturePath);
    atlases_.erase(it);
}

RefPtr<SpriteFrame> SpriteFrameCache::addSpriteFrameFromFile(const std::string& fileName) {
    if (RefPtr<SpriteFrame> existing = getSpriteFrameByName(fileName)) {
        return existing;
    }
    RefPtr<Texture2D> texture = Director::getInstance()->getTextureCache()->addImage(fileName);
    if (!texture) {
        return nullptr;
    }
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(texture, fileName);
    if (frame) {
        frames_[fileName] = frame;
    }
    return frame;
}

void SpriteFrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name) {
    if (!frame) {
        log("SpriteFrameCache: no frame given for '%s'", name.c_str());
        return;
    }
    frames_[name] = frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeAllSpriteFrames() {
    frames_.clear();
    atlases_.clear();
}

RefPtr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it != frames_.end() ? it->second : nullptr;
}

bool SpriteFrameCache::isAtlasLoaded(const std::string& plistName) const {
    return atlases_.count(indexPathFor(plistName)) != 0;
}

}  // namespace engine
