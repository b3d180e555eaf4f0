#pragma once

#include <string>
#include <string_view>

namespace engine {

// The browser's key-value storage as the settings store sees it: text under text keys, each
// call answered at once. What the browser refuses comes back as an outcome with its message.
// LocalStorage is the browser's own; tests put a stand-in in its place.
class BrowserStorage {
  public:
    enum class Outcome {
        ok,
        // Reads: no value under the key.
        absent,
        // The storage is full (QuotaExceededError).
        full,
        // The browser does not let the page use it (SecurityError: private mode, blocked
        // site data).
        blocked,
        // Anything else the browser threw.
        failed,
    };

    struct Read {
        Outcome outcome = Outcome::absent;
        std::string text;
    };

    virtual ~BrowserStorage() = default;

    virtual Read read(std::string_view key) = 0;
    virtual Outcome write(std::string_view key, std::string_view text) = 0;
    virtual Outcome remove(std::string_view key) = 0;
    // The browser's own words for the last call that did not succeed ("QuotaExceededError: ...").
    virtual std::string lastError() const = 0;
};

}  // namespace engine
