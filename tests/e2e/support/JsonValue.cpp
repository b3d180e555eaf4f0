/*
 * Parses JSON text by recursive descent and gives forgiving access to the result. One reader walks
 * the text with a single cursor; its value method picks a branch from the first character, and
 * objects and arrays call it again for their contents. Parsing succeeds only if the whole text is
 * used up. Lookups that find nothing yield a shared null value, so chains of them need no checks.
 */
#include "tests/e2e/support/JsonValue.h"

#include <cctype>
#include <cstdlib>

// The cursor at_ only moves forward and never passes the end of the text. After a false result the
// output may be half filled, so callers drop it. The text is only viewed and must outlive the
// reader.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Expects a freshly made `out`: the branches for null and false rely on its default fields
    // instead of setting them.
    bool value(JsonValue& out) {
        skipSpace();
        if (at_ >= text_.size()) {
            return false;
        }
        const char c = text_[at_];
        if (c == '{') {
            return object(out);
        }
        if (c == '[') {
            return array(out);
        }
        if (c == '"') {
            out.kind_ = JsonValue::Kind::string;
            return string(out.string_);
        }
        if (literal("true")) {
            out.kind_ = JsonValue::Kind::boolean;
            out.boolean_ = true;
            return true;
        }
        if (literal("false")) {
            out.kind_ = JsonValue::Kind::boolean;
            return true;
        }
        if (literal("null")) {
            return true;
        }
        return number(out);
    }

    bool atEnd() {
        skipSpace();
        return at_ == text_.size();
    }

  private:
    void skipSpace() {
        // The cast matters because isspace is undefined for negative char values, which UTF-8
        // bytes can be.
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
    }

    bool literal(std::string_view word) {
        // No word boundary is checked here: in "truex" the word matches, and the left-over x makes
        // the caller's next expect or the end check fail.
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        return false;
    }

    bool expect(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool object(JsonValue& out) {
        out.kind_ = JsonValue::Kind::object;
        ++at_;
        if (expect('}')) {
            return true;
        }
        do {
            skipSpace();
            std::string key;
            // A comma must be followed by another key, so {"a":1,} fails here on the closing
            // brace.
            if (!string(key) || !expect(':')) {
                return false;
            }
            JsonValue member;
            if (!value(member)) {
                return false;
            }
            // When a key occurs twice, the last value wins.
            out.members_[key] = std::move(member);
        } while (expect(','));
        return expect('}');
    }

    bool array(JsonValue& out) {
        out.kind_ = JsonValue::Kind::array;
        ++at_;
        if (expect(']')) {
            return true;
        }
        do {
            JsonValue item;
            if (!value(item)) {
                return false;
            }
            out.items_.push_back(std::move(item));
        } while (expect(','));
        return expect(']');
    }

    // Writes one to three bytes, enough for the 0xffff that four hex digits can reach. For example
    // 0xe9 gives 0xc0 | 3 = 0xc3, then 0x80 | 0x29 = 0xa9.
    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xe0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    // Appends to `out`, for keys and values alike, and leaves the cursor after the closing quote;
    // text that ends before that quote fails.
    bool string(std::string& out) {
        if (at_ >= text_.size() || text_[at_] != '"') {
            return false;
        }
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) {
                return false;
            }
            const char escaped = text_[at_++];
            switch (escaped) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (at_ + 4 > text_.size()) {
                        return false;
                    }
                    const std::string digits(text_.substr(at_, 4));
                    at_ += 4;
                    appendUtf8(out,
                               static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, 16)));
                    break;
                }
                // Quote, backslash and slash stand for themselves after a backslash, as does any
                // letter not listed above.
                default:
                    out += escaped;
            }
        }
        return false;
    }

    bool number(JsonValue& out) {
        // strtod needs a terminated string, which a view does not promise, so the rest of the text
        // is copied; the distance it read then moves the cursor.
        const std::string rest(text_.substr(at_));
        char* end = nullptr;
        const double parsed = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) {
            return false;
        }
        at_ += static_cast<std::size_t>(end - rest.c_str());
        out.kind_ = JsonValue::Kind::number;
        out.number_ = parsed;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::optional<JsonValue> JsonValue::parse(std::string_view text) {
    JsonReader reader(text);
    JsonValue value;
    // The end check rejects trailing content: "1 2" parses the 1 but is not one value.
    if (!reader.value(value) || !reader.atEnd()) {
        return std::nullopt;
    }
    return value;
}

// The null value is static so that the returned reference stays valid; a found member lives only
// as long as this object.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    static const JsonValue none;
    const auto found = members_.find(key);
    return found == members_.end() ? none : found->second;
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
    static const JsonValue none;
    return index < items_.size() ? items_[index] : none;
}

// Items that are not numbers become 0, and a value that is not an array gives an empty list.
std::vector<int> JsonValue::asInts() const {
    std::vector<int> numbers;
    for (const JsonValue& item : items_) {
        numbers.push_back(item.asInt());
    }
    return numbers;
}
