/*
 * Keeps each setting in a map as a variant, so a value remembers the type it was written with. A
 * getter returns the value only if the type matches, and otherwise the caller's default: a key set
 * to the integer 1 and read as a boolean gives the default.
 */
#include "engine/storage/MemorySettingsStore.h"

namespace engine {

int MemorySettingsStore::getIntegerForKey(std::string_view key, int defaultValue) {
    auto it = values_.find(key);
    if (it != values_.end() && std::holds_alternative<int>(it->second)) {
        return std::get<int>(it->second);
    }
    return defaultValue;
}

bool MemorySettingsStore::getBoolForKey(std::string_view key, bool defaultValue) {
    auto it = values_.find(key);
    if (it != values_.end() && std::holds_alternative<bool>(it->second)) {
        return std::get<bool>(it->second);
    }
    return defaultValue;
}

std::string MemorySettingsStore::getStringForKey(std::string_view key,
                                                 std::string_view defaultValue) {
    auto it = values_.find(key);
    if (it != values_.end() && std::holds_alternative<std::string>(it->second)) {
        return std::get<std::string>(it->second);
    }
    return std::string(defaultValue);
}

void MemorySettingsStore::setIntegerForKey(std::string_view key, int value) {
    values_[std::string(key)] = value;
}

void MemorySettingsStore::setBoolForKey(std::string_view key, bool value) {
    values_[std::string(key)] = value;
}

void MemorySettingsStore::setStringForKey(std::string_view key, std::string_view value) {
    // Replaces an earlier value of any type, and copies the text so that the caller's buffer need
    // not live on.
    values_[std::string(key)] = std::string(value);
}

}  // namespace engine
