/*
 * Converts an atlas index to property-list or JSON text and reads the property-list form back.
 * Both writers walk the same frame map and give a frame its own texture key only when it appears
 * in `frameTextures`; the reader fills that map from the same key, so the rule survives a round
 * trip. The file functions wrap the text conversions. Failures come back as false or an empty
 * optional, with the reason in `error`.
 */
#include "tools/atlas/AtlasPlist.h"

#include <nlohmann/json.hpp>
#include <plist/plist.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace reversi::atlas {
namespace {

// Freeing a node also frees everything beneath it, so one handle on the root releases a whole
// tree. Nodes attached to a parent must not get a handle of their own, or they would be freed
// twice.
struct PlistRelease {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistRelease>;

// Expects zero or more: -1 would widen to 18446744073709551615, which `readInteger` refuses.
plist_t newInteger(int value) {
    return plist_new_uint(static_cast<uint64_t>(value));
}

// Gives nothing for a missing key, another node type or a number beyond int. Zero is a valid
// result, so callers test the optional and not the number.
std::optional<int> readInteger(plist_t dict, const char* key) {
    plist_t node = plist_dict_get_item(dict, key);
    if (node == nullptr || plist_get_node_type(node) != PLIST_UINT) {
        return std::nullopt;
    }
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    // Compared while still 64 bits wide: 2147483648 is refused here, before the narrowing cast
    // could change it.
    if (value > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Replaces whatever the file held. A failed open leaves the stream in a failed state in which the
// write does nothing, so the single test below also catches a path that cannot be opened.
bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

// A name that is in no map also gets the main texture, so the result does not prove that the frame
// exists. The reference points into this atlas and lasts only as long as the entry it came from.
const std::string& AtlasPlist::textureOf(const std::string& frameName) const {
    const auto other = frameTextures.find(frameName);
    return other != frameTextures.end() ? other->second : texture;
}

std::string AtlasPlist::toXml() const {
    // Only the root has an owner. Each `plist_dict_set_item` hands the child over to its
    // dictionary, which is why the other nodes stay raw pointers.
    PlistHandle root(plist_new_dict());
    plist_t metadata = plist_new_dict();
    plist_dict_set_item(metadata, "texture", plist_new_string(texture.c_str()));
    plist_dict_set_item(metadata, "width", newInteger(width));
    plist_dict_set_item(metadata, "height", newInteger(height));
    plist_dict_set_item(metadata, "scale", plist_new_real(scale));
    plist_dict_set_item(root.get(), "metadata", metadata);
    plist_t frameDict = plist_new_dict();
    // The map is walked in name order, so the output does not depend on the order in which frames
    // were added.
    for (const auto& [name, rect] : frames) {
        plist_t frame = plist_new_dict();
        plist_dict_set_item(frame, "x", newInteger(rect.x));
        plist_dict_set_item(frame, "y", newInteger(rect.y));
        plist_dict_set_item(frame, "w", newInteger(rect.width));
        plist_dict_set_item(frame, "h", newInteger(rect.height));
        if (const auto other = frameTextures.find(name); other != frameTextures.end()) {
            plist_dict_set_item(frame, "texture", plist_new_string(other->second.c_str()));
        }
        plist_dict_set_item(frameDict, name.c_str(), frame);
    }
    plist_dict_set_item(root.get(), "frames", frameDict);
    char* xml = nullptr;
    uint32_t length = 0;
    // If the conversion yields no buffer, the null pointer and zero length become an empty string.
    // Otherwise the text is copied before the library's buffer is released.
    plist_to_xml(root.get(), &xml, &length);
    std::string text(xml != nullptr ? xml : "", length);
    plist_to_xml_free(xml);
    return text;
}

bool AtlasPlist::write(const std::string& path, std::string& error) const {
    return writeText(path, toXml(), error);
}

std::string AtlasPlist::toJson() const {
    // Made an object explicitly, so that an atlas without frames still writes {} and not null.
    nlohmann::json frameObject = nlohmann::json::object();
    for (const auto& [name, rect] : frames) {
        frameObject[name] = {{"x", rect.x}, {"y", rect.y}, {"w", rect.width}, {"h", rect.height}};
        // Has to follow the assignment above, which replaces the frame's whole object and would
        // drop a texture key set earlier.
        if (const auto other = frameTextures.find(name); other != frameTextures.end()) {
            frameObject[name]["texture"] = other->second;
        }
    }
    const nlohmann::json root = {
        {"metadata", {{"texture", texture}, {"width", width}, {"height", height}, {"scale", scale}}},
        {"frames", std::move(frameObject)}};
    // Indents by one space a level. Strings must be valid UTF-8, since `dump` throws on anything
    // else.
    return root.dump(1) + "\n";
}

bool AtlasPlist::writeJson(const std::string& path, std::string& error) const {
    return writeText(path, toJson(), error);
}

// Swaps only the last extension and keeps the directory: "out/a.3x.plist" becomes "out/a.3x.json".
std::string AtlasPlist::jsonNameFor(const std::string& plistName) {
    return std::filesystem::path(plistName).replace_extension(".json").string();
}

std::optional<AtlasPlist> AtlasPlist::fromXml(const std::string& xml, std::string& error) {
    plist_t parsed = nullptr;
    // The upper limit keeps the length within the 32 bits that the parser's parameter holds; a
    // longer text would be cut short by the cast.
    if (xml.size() < 8 || xml.size() > std::numeric_limits<uint32_t>::max()) {
        error = "not an XML property list";
        return std::nullopt;
    }
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &parsed);
    // A failed parse leaves `parsed` null, so the test of the handle below stands in for checking
    // a return code. From here on each early return frees the tree.
    PlistHandle root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) {
        error = "not an XML property list with a dictionary at its root";
        return std::nullopt;
    }
    // Nodes looked up in a dictionary still belong to the tree and must not be freed separately.
    plist_t metadata = plist_dict_get_item(root.get(), "metadata");
    plist_t frames = plist_dict_get_item(root.get(), "frames");
    if (metadata == nullptr || plist_get_node_type(metadata) != PLIST_DICT || frames == nullptr ||
        plist_get_node_type(frames) != PLIST_DICT) {
        error = "the atlas needs the dictionaries 'metadata' and 'frames'";
        return std::nullopt;
    }
    AtlasPlist atlas;
    plist_t texture = plist_dict_get_item(metadata, "texture");
    plist_t scale = plist_dict_get_item(metadata, "scale");
    const auto width = readInteger(metadata, "width");
    const auto height = readInteger(metadata, "height");
    // Scale must be a real node, as `toXml` writes it; an integer 1 is refused.
    if (texture == nullptr || plist_get_node_type(texture) != PLIST_STRING || !width || !height ||
        scale == nullptr || plist_get_node_type(scale) != PLIST_REAL) {
        error = "the atlas metadata needs texture, width, height and scale";
        return std::nullopt;
    }
    // The library allocates this copy for the caller, so it is freed once the string has taken its
    // contents.
    char* textureName = nullptr;
    plist_get_string_val(texture, &textureName);
    atlas.texture = textureName != nullptr ? textureName : "";
    free(textureName);
    atlas.width = *width;
    atlas.height = *height;
    plist_get_real_val(scale, &atlas.scale);

    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(frames, &iterator);
    while (true) {
        char* key = nullptr;
        plist_t frame = nullptr;
        // A null key marks the end of the dictionary. Otherwise the key is a copy to free, while
        // the frame still belongs to the tree.
        plist_dict_next_item(frames, iterator, &key, &frame);
        if (key == nullptr) {
            break;
        }
        const std::string name = key;
        free(key);
        const auto x = frame != nullptr ? readInteger(frame, "x") : std::nullopt;
        const auto y = frame != nullptr ? readInteger(frame, "y") : std::nullopt;
        const auto w = frame != nullptr ? readInteger(frame, "w") : std::nullopt;
        const auto h = frame != nullptr ? readInteger(frame, "h") : std::nullopt;
        if (!x || !y || !w || !h) {
            // The iterator is a separate allocation that the root handle does not cover, so this
            // exit has to free it too.
            free(iterator);
            error = "the frame " + name + " needs x, y, w and h";
            return std::nullopt;
        }
        atlas.frames[name] = PixelRect{*x, *y, *w, *h};
        plist_t page = plist_dict_get_item(frame, "texture");
        // A texture key of another type is ignored, which leaves the frame on the main texture.
        if (page != nullptr && plist_get_node_type(page) == PLIST_STRING) {
            char* pageName = nullptr;
            plist_get_string_val(page, &pageName);
            atlas.frameTextures[name] = pageName != nullptr ? pageName : "";
            free(pageName);
        }
    }
    free(iterator);
    return atlas;
}

// `fromXml` knows nothing of files, so its message gets the path put in front here.
std::optional<AtlasPlist> AtlasPlist::read(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    auto atlas = fromXml(text.str(), error);
    if (!atlas) {
        error = path + ": " + error;
    }
    return atlas;
}

}  // namespace reversi::atlas
