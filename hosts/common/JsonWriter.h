#pragma once

#include <string>
#include <string_view>

// Writes one JSON value on one line, for the answers of a headless run. Keys and texts are
// escaped, so texts from the string tables and stored bytes come out as valid JSON.
//
//     JsonWriter json;
//     json.beginObject();
//     json.key("scene").value("menu");
//     json.key("discs").beginArray().value(27).value(28).endArray();
//     json.endObject();
class JsonWriter {
  public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(bool flag);
    JsonWriter& value(int number);
    // Whole numbers are written without a fraction; a value that is not finite is null.
    JsonWriter& value(double number);
    JsonWriter& null();

    const std::string& text() const { return text_; }

    // `text` as a JSON string with its quotes.
    static std::string quote(std::string_view text);
    // The bytes of `bytes` as lower-case hex digits, two per byte.
    static std::string hex(std::string_view bytes);

  private:
    void separate();

    std::string text_;
    // Set after a value or an opening bracket: whether the next element needs a comma.
    bool needsComma_ = false;
    bool afterKey_ = false;
};
