#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A parsed JSON value, enough to read the program's answers in tests.
class JsonValue {
  public:
    enum class Kind { null, boolean, number, string, array, object };

    // Nothing when `text` is not one complete JSON value.
    static std::optional<JsonValue> parse(std::string_view text);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::null; }
    bool asBool() const { return boolean_; }
    double asNumber() const { return number_; }
    int asInt() const { return static_cast<int>(number_); }
    const std::string& asString() const { return string_; }
    const std::vector<JsonValue>& items() const { return items_; }
    // The member of an object; a null value when there is none.
    const JsonValue& operator[](const std::string& key) const;
    const JsonValue& operator[](std::size_t index) const;
    bool has(const std::string& key) const { return members_.count(key) != 0; }
    std::size_t size() const { return kind_ == Kind::array ? items_.size() : members_.size(); }
    // An array of numbers as ints.
    std::vector<int> asInts() const;

  private:
    friend class JsonReader;
    Kind kind_ = Kind::null;
    bool boolean_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<JsonValue> items_;
    std::map<std::string, JsonValue> members_;
};
