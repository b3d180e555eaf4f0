/*
 * Passes storage calls to C functions on the script side, whose numeric answers outcomeOf turns
 * into an Outcome. Keys and texts are copied into std::string first, because a string_view need
 * not end in a zero byte. Text that comes back is owned here and goes through taken, which copies
 * it and frees the buffer.
 */
#include "engine/backend/web/LocalStorage.h"

#include <cstdlib>
#include <memory>
#include <string>

extern "C" {
int reversi_storage_read(const char* key, char** text);
int reversi_storage_write(const char* key, const char* text);
int reversi_storage_remove(const char* key);
void reversi_storage_last_error(char** text);
}

namespace engine {

namespace {

// A code outside 0 to 3 becomes failed, so an unknown number cannot pass for ok.
BrowserStorage::Outcome outcomeOf(int code) {
    switch (code) {
        case 0:
            return BrowserStorage::Outcome::ok;
        case 1:
            return BrowserStorage::Outcome::absent;
        case 2:
            return BrowserStorage::Outcome::full;
        case 3:
            return BrowserStorage::Outcome::blocked;
        default:
            return BrowserStorage::Outcome::failed;
    }
}

// A text the script side allocated for us.
std::string taken(char* text) {
    // Frees the buffer even if building the string throws; a null pointer is left alone.
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

BrowserStorage::Read LocalStorage::read(std::string_view key) {
    // Stays null unless the script sets it, and taken then gives an empty text.
    char* text = nullptr;
    Read read;
    read.outcome = outcomeOf(reversi_storage_read(std::string(key).c_str(), &text));
    read.text = taken(text);
    return read;
}

BrowserStorage::Outcome LocalStorage::write(std::string_view key, std::string_view text) {
    return outcomeOf(reversi_storage_write(std::string(key).c_str(), std::string(text).c_str()));
}

BrowserStorage::Outcome LocalStorage::remove(std::string_view key) {
    return outcomeOf(reversi_storage_remove(std::string(key).c_str()));
}

std::string LocalStorage::lastError() const {
    char* text = nullptr;
    reversi_storage_last_error(&text);
    return taken(text);
}

}  // namespace engine
