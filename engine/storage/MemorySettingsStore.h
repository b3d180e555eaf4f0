#pragma once

#include <map>
#include <string>
#include <variant>

#include "engine/storage/SettingsStore.h"

namespace engine {

// Settings kept in memory for this run only (used until the application installs its store).
class MemorySettingsStore : public SettingsStore {
  public:
    int getIntegerForKey(std::string_view key, int defaultValue = 0) override;
    bool getBoolForKey(std::string_view key, bool defaultValue = false) override;
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {}) override;
    void setIntegerForKey(std::string_view key, int value) override;
    void setBoolForKey(std::string_view key, bool value) override;
    void setStringForKey(std::string_view key, std::string_view value) override;
    // Nothing reaches a disk: false.
    bool flush() override { return false; }
    ~MemorySettingsStore() override = default;

  private:
    std::map<std::string, std::variant<int, bool, std::string>, std::less<>> values_;
};

}  // namespace engine
