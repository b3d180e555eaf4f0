#pragma once

#include <string>
#include <string_view>

namespace engine {

// The key-value store of values that outlive a run: integers, booleans and strings kept byte
// for byte (control characters included). A value written and then flushed survives a kill of
// the process right after the flush.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    virtual int getIntegerForKey(std::string_view key, int defaultValue = 0) = 0;
    virtual bool getBoolForKey(std::string_view key, bool defaultValue = false) = 0;
    virtual std::string getStringForKey(std::string_view key,
                                        std::string_view defaultValue = {}) = 0;

    virtual void setIntegerForKey(std::string_view key, int value) = 0;
    virtual void setBoolForKey(std::string_view key, bool value) = 0;
    virtual void setStringForKey(std::string_view key, std::string_view value) = 0;

    // Makes every earlier write durable; false when the store could not write.
    virtual bool flush() = 0;
};

}  // namespace engine
