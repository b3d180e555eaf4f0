#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/backend/web/BrowserStorage.h"
#include "engine/storage/MemorySettingsStore.h"
#include "engine/storage/SettingsStore.h"

namespace engine {

// The settings store on the browser's storage (localStorage): each value under "reversi."
// and its key, written before the call returns. The storage holds text only, so every value
// is written as text that names its type: "i:-12", "b:1", and strings as "s:" with two hex
// digits per byte, which keeps them byte for byte (control characters and any UTF-8 alike).
//
// A storage that the browser does not let the page use (private mode, blocked site data) is
// said once, and the values live in memory for this run; flush() then reports false. A write
// that fails (the storage is full, or blocked since) leaves the value as it was, is said once
// until a write gets through again, and makes flush() report false. A value that is not one
// of ours is said, kept aside under its key plus ".damaged", and reads as the default.
class BrowserSettingsStore final : public SettingsStore {
  public:
    using LogSink = std::function<void(const std::string& line)>;

    static constexpr std::string_view keyPrefix = "reversi.";
    static constexpr std::string_view damagedSuffix = ".damaged";

    // Never fails; without a sink, problems go to the engine's log.
    static std::unique_ptr<BrowserSettingsStore> open(std::unique_ptr<BrowserStorage> storage,
                                                      LogSink log = {});

    int getIntegerForKey(std::string_view key, int defaultValue = 0) override;
    bool getBoolForKey(std::string_view key, bool defaultValue = false) override;
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {}) override;

    void setIntegerForKey(std::string_view key, int value) override;
    void setBoolForKey(std::string_view key, bool value) override;
    void setStringForKey(std::string_view key, std::string_view value) override;

    // True when every write since the last flush reached the browser's storage.
    bool flush() override;

    // False when the values are kept in memory only.
    bool isDurable() const { return !inMemory_; }

    // The stored text of each kind of value, and the reading back ("i:", "b:", "s:").
    static std::string encodeInteger(int value);
    static std::string encodeBool(bool value);
    static std::string encodeString(std::string_view bytes);
    static std::optional<long long> decodeNumber(std::string_view text);
    static std::optional<std::string> decodeString(std::string_view text);

    BrowserSettingsStore(std::unique_ptr<BrowserStorage> storage, LogSink log);

  private:
    void start();
    void write(std::string_view key, const std::string& text);
    // The stored text of `key`, or nothing when absent or unreadable (said once).
    std::optional<std::string> readText(std::string_view key);
    // Keeps a value that is not ours aside and removes it from its key.
    void setAside(std::string_view key, const std::string& text, const std::string& why);
    void problem(std::string line);
    void log(const std::string& line) const;

    std::unique_ptr<BrowserStorage> storage_;
    LogSink log_;
    bool inMemory_ = false;
    MemorySettingsStore memory_;
    bool writeFailed_ = false;
    // The last problem said since the last write that got through.
    std::string lastProblem_;
};

}  // namespace engine
