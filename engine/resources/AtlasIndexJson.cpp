// The JSON copy of an atlas index: {"metadata": {"texture", "width", "height", "scale"},
// "frames": {NAME: {"x", "y", "w", "h"[, "texture"]}}}, read without exceptions (the browser
// build has none to catch).
#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/resources/AtlasIndex.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Null both for a missing key and for a node that is not an object, so lookups need no checks of
// their own. The pointer leads into `object` and is valid only while that lives.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it != object.end() ? &*it : nullptr;
}

// Takes the null that member gives for a missing key, and returns empty for it as for a value of
// another kind.
std::optional<double> numberOf(const Json* node) {
    if (node == nullptr || !node->is_number()) {
        return std::nullopt;
    }
    const double value = node->get<double>();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<std::string> stringOf(const Json* node) {
    if (node == nullptr || !node->is_string()) {
        return std::nullopt;
    }
    // A copy, so it outlives the parsed document.
    return node->get<std::string>();
}

}  // namespace

std::optional<AtlasIndex> AtlasIndex::fromJson(const std::string& json, std::string& problem) {
    const Json root = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // for here.
    if (root.is_discarded() || !root.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    AtlasIndex index;
    // Missing metadata is no failure: its four fields just stay empty.
    if (const Json* metadata = member(root, "metadata")) {
        index.texture = stringOf(member(*metadata, "texture"));
        index.width = numberOf(member(*metadata, "width"));
        index.height = numberOf(member(*metadata, "height"));
        index.scale = numberOf(member(*metadata, "scale"));
    }
    const Json* frames = member(root, "frames");
    if (frames != nullptr && frames->is_object()) {
        // Made before the loop, so that an empty "frames" object gives an empty list, distinct
        // from no list at all.
        index.frames.emplace();
        for (const auto& [name, value] : frames->items()) {
            // A frame whose value is not an object is still listed by its name, with all its other
            // fields empty.
            index.frames->push_back({name, numberOf(member(value, "x")),
                                     numberOf(member(value, "y")), numberOf(member(value, "w")),
                                     numberOf(member(value, "h")),
                                     stringOf(member(value, "texture"))});
        }
    }
    return index;
}

}  // namespace engine
