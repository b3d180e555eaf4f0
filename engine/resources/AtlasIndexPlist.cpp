// The atlas index as the game names it: an XML property list, read with libplist.
#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/resources/AtlasIndex.h"

namespace engine {

namespace {

// plist_t is a plain void pointer, so the handle is a unique_ptr to void. Freeing the root frees
// the whole tree: nodes found inside it are borrowed and must not be freed on their own.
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
            // For example, -1 arrives as 18446744073709551615 and turns into -1.0 here.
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
    // The pointer belongs to the node, so the text is copied out by its length before the tree is
    // freed.
    return std::string(value, static_cast<std::size_t>(length));
}

// Gives null for a null or non-dictionary node, and numberOf and stringOf turn null into an empty
// field. A lookup in missing metadata therefore needs no check.
plist_t dictItem(plist_t dict, const char* key) {
    if (dict == nullptr || plist_get_node_type(dict) != PLIST_DICT) {
        return nullptr;
    }
    return plist_dict_get_item(dict, key);
}

}  // namespace

std::optional<AtlasIndex> AtlasIndex::fromPlist(const std::string& xml, std::string& problem) {
    // The parser takes a 32-bit length; the cast below would cut a larger size down and parse only
    // part of the text.
    if (xml.size() > std::numeric_limits<std::uint32_t>::max()) {
        problem = "too large";
        return std::nullopt;
    }
    plist_t rootNode = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &rootNode);
    // Takes ownership before the checks, so each return from here on frees the tree. A parse that
    // made no tree is noticed by the null root, not by a return code.
    PlistHandle root(rootNode);
    if (!root || plist_get_node_type(rootNode) != PLIST_DICT) {
        problem = "not a property list dictionary";
        return std::nullopt;
    }
    AtlasIndex index;
    plist_t metadata = dictItem(rootNode, "metadata");
    index.texture = stringOf(dictItem(metadata, "texture"));
    index.width = numberOf(dictItem(metadata, "width"));
    index.height = numberOf(dictItem(metadata, "height"));
    index.scale = numberOf(dictItem(metadata, "scale"));
    plist_t frames = dictItem(rootNode, "frames");
    // Without a frames dictionary the metadata read so far is still returned, and `frames` stays
    // empty.
    if (frames == nullptr || plist_get_node_type(frames) != PLIST_DICT) {
        return index;
    }
    index.frames.emplace();
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(frames, &iterator);
    // The iterator is a separate allocation, not part of the tree, so it needs an owner of its own
    // that releases it with free.
    struct IterFree {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<void, IterFree> iteratorOwner(iterator);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(frames, iterator, &key, &value);
        // The library marks the end of the dictionary by leaving the key null.
        if (key == nullptr) {
            break;
        }
        // The key is the caller's to free, so it is copied first and released at once. The value
        // still belongs to the tree.
        std::string name(key);
        std::free(key);
        index.frames->push_back({std::move(name), numberOf(dictItem(value, "x")),
                                 numberOf(dictItem(value, "y")), numberOf(dictItem(value, "w")),
                                 numberOf(dictItem(value, "h")),
                                 stringOf(dictItem(value, "texture"))});
    }
    return index;
}

}  // namespace engine
