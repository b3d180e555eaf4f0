#include "engine/resources/SpriteFrameCache.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "engine/runtime/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

std::optional<double> numberOf(plist_t node) {
    if (node == nullptr) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // Negative integers come back as huge unsigned values.
            auto signedValue = static_cast<std::int64_t>(value);
            return static_cast<double>(signedValue);
        }
        case PLIST_REAL: {
            double value = 0.0;
            plist_get_real_val(node, &value);
            return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// The whole string, NUL bytes and all: the library's copying call stops the program on a
// string that holds one.
std::optional<std::string> stringOf(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    const char* value = plist_get_string_ptr(node, &length);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value, static_cast<std::size_t>(length));
}

plist_t dictItem(plist_t dict, const char* key) {
    if (dict == nullptr || plist_get_node_type(dict) != PLIST_DICT) {
        return nullptr;
    }
    return plist_dict_get_item(dict, key);
}

// What an atlas says before its frames: its dictionary and the texture it names beside it.
struct AtlasHead {
    PlistHandle root;
    plist_t metadata = nullptr;
    std::string textureName;
    std::string texturePath;
};

// Reads the atlas file and checks its texture name. On failure, `problem` says why and
// `unreadable` tells a file that could not be read from one that is malformed.
std::optional<AtlasHead> readAtlasHead(const std::string& plistPath, std::string& problem,
                                       bool& unreadable) {
    namespace fs = std::filesystem;
    unreadable = false;
    std::optional<std::string> xml = FileUtils::readFile(plistPath);
    if (!xml || xml->size() > std::numeric_limits<std::uint32_t>::max()) {
        unreadable = true;
        return std::nullopt;
    }
    plist_t rootNode = nullptr;
    plist_from_xml(xml->data(), static_cast<std::uint32_t>(xml->size()), &rootNode);
    AtlasHead head;
    head.root.reset(rootNode);
    if (!head.root || plist_get_node_type(rootNode) != PLIST_DICT) {
        problem = "not a property list dictionary";
        return std::nullopt;
    }
    head.metadata = dictItem(rootNode, "metadata");
    std::optional<std::string> textureName = stringOf(dictItem(head.metadata, "texture"));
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
    head.textureName = std::move(*textureName);
    head.texturePath = (fs::path(plistPath).parent_path() / head.textureName).string();
    return head;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    namespace fs = std::filesystem;
    std::string plistPath = FileUtils::getInstance()->fullPathForFilename(plistName);
    if (plistPath.empty() || !fs::is_regular_file(plistPath)) {
        log("SpriteFrameCache: atlas '%s' not found", plistName.c_str());
        return false;
    }
    if (atlases_.count(plistPath) != 0) {
        return true;
    }
    auto malformed = [&](const std::string& why) {
        log("SpriteFrameCache: atlas '%s' is malformed: %s", plistPath.c_str(), why.c_str());
        return false;
    };
    std::string problem;
    bool unreadable = false;
    std::optional<AtlasHead> head = readAtlasHead(plistPath, problem, unreadable);
    if (!head) {
        if (unreadable) {
            log("SpriteFrameCache: cannot read atlas '%s'", plistPath.c_str());
            return false;
        }
        return malformed(problem);
    }
    plist_t rootNode = head->root.get();
    plist_t metadata = head->metadata;
    const std::string& textureName = head->textureName;
    double scale = numberOf(dictItem(metadata, "scale")).value_or(1.0);
    if (!(scale > 0.0)) {
        return malformed("scale is not above 0");
    }
    plist_t frames = dictItem(rootNode, "frames");
    if (frames == nullptr || plist_get_node_type(frames) != PLIST_DICT) {
        return malformed("no frames dictionary");
    }

    const std::string& texturePath = head->texturePath;
    RefPtr<Texture2D> texture =
        Director::getInstance()->getTextureCache()->addImageAtPath(texturePath);
    if (!texture) {
        log("SpriteFrameCache: atlas '%s' has no usable texture '%s'", plistPath.c_str(),
            textureName.c_str());
        return false;
    }
    std::optional<double> declaredWidth = numberOf(dictItem(metadata, "width"));
    std::optional<double> declaredHeight = numberOf(dictItem(metadata, "height"));
    if ((declaredWidth && *declaredWidth != texture->getPixelsWide()) ||
        (declaredHeight && *declaredHeight != texture->getPixelsHigh())) {
        log("SpriteFrameCache: atlas '%s' declares a texture size other than the %d x %d of '%s'",
            plistPath.c_str(), texture->getPixelsWide(), texture->getPixelsHigh(),
            textureName.c_str());
    }

    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> loaded;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(frames, &iterator);
    struct IterFree {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<void, IterFree> iteratorOwner(iterator);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(frames, iterator, &key, &value);
        if (key == nullptr) {
            break;
        }
        std::string name(key);
        std::free(key);
        std::optional<double> x = numberOf(dictItem(value, "x"));
        std::optional<double> y = numberOf(dictItem(value, "y"));
        std::optional<double> w = numberOf(dictItem(value, "w"));
        std::optional<double> h = numberOf(dictItem(value, "h"));
        if (!x || !y || !w || !h) {
            return malformed("frame '" + name + "' lacks x, y, w or h");
        }
        if (*x < 0 || *y < 0 || *w <= 0 || *h <= 0 || *x + *w > texture->getPixelsWide() ||
            *y + *h > texture->getPixelsHigh()) {
            return malformed("frame '" + name + "' does not lie inside the texture");
        }
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(texture,
                                Rect(static_cast<float>(*x), static_cast<float>(*y),
                                     static_cast<float>(*w), static_cast<float>(*h)),
                                static_cast<float>(scale), name);
        if (!frame) {
            return malformed("frame '" + name + "' cannot be made");
        }
        loaded.emplace_back(std::move(name), std::move(frame));
    }
    if (loaded.empty()) {
        return malformed("no frames");
    }
    LoadedAtlas& atlas = atlases_[plistPath];
    atlas.texturePath = texture->getSourcePath();
    for (auto& [name, frame] : loaded) {
        atlas.frameNames.push_back(name);
        frames_[name] = std::move(frame);
    }
    return true;
}

void SpriteFrameCache::prefetchSpriteFramesWithFile(const std::string& plistName) {
    const std::string plistPath = FileUtils::getInstance()->fullPathForFilename(plistName);
    if (plistPath.empty() || atlases_.count(plistPath) != 0) {
        return;
    }
    // A bad atlas is said when it is added; here it is only not read ahead.
    std::string problem;
    bool unreadable = false;
    if (std::optional<AtlasHead> head = readAtlasHead(plistPath, problem, unreadable)) {
        Director::getInstance()->getTextureCache()->prefetchImageAtPath(head->texturePath);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    namespace fs = std::filesystem;
    std::string plistPath = FileUtils::getInstance()->fullPathForFilename(plistName);
    auto it = atlases_.find(plistPath);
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
    namespace fs = std::filesystem;
    std::string plistPath = FileUtils::getInstance()->fullPathForFilename(plistName);
    return atlases_.count(plistPath) != 0;
}

}  // namespace engine
