/*
 * Keeps settings as tagged text in the browser's storage, or in memory when that storage cannot be
 * used. open() builds the store and runs start(), which settles inMemory_ once; each getter and
 * setter then branches on it. Getters go through readText and a decoder, and hand text they cannot
 * decode to setAside. Setters encode and go through write, whose failures are remembered in
 * writeFailed_ until flush() reports them. lastProblem_ keeps a repeated failure from filling the
 * log.
 */
#include "engine/backend/web/BrowserSettingsStore.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr std::string_view integerTag = "i:";
constexpr std::string_view boolTag = "b:";
constexpr std::string_view stringTag = "s:";
constexpr char hexDigits[] = "0123456789abcdef";

// Capital digits are accepted too, although encodeString writes small ones. -1 marks a character
// that is no hex digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string storageKey(std::string_view key) {
    std::string full(BrowserSettingsStore::keyPrefix);
    full.append(key);
    return full;
}

std::string quoted(std::string_view text) {
    std::string result = "\"";
    result.append(text);
    result += '"';
    return result;
}

// What the browser's refusal means, in the words of the log line.
std::string refusal(BrowserStorage::Outcome outcome, const std::string& browserWords) {
    std::string why;
    switch (outcome) {
        case BrowserStorage::Outcome::full:
            why = "the browser's storage is full";
            break;
        case BrowserStorage::Outcome::blocked:
            why = "the browser does not let this page keep data";
            break;
        default:
            why = "the browser's storage failed";
            break;
    }
    if (!browserWords.empty()) {
        why += " (" + browserWords + ")";
    }
    return why;
}

}  // namespace

std::unique_ptr<BrowserSettingsStore> BrowserSettingsStore::open(
    std::unique_ptr<BrowserStorage> storage, LogSink log) {
    // start() has to run before the first read or write: it sets inMemory_ when there is no
    // storage, and readText and write use storage_ without checking it.
    auto store = std::make_unique<BrowserSettingsStore>(std::move(storage), std::move(log));
    store->start();
    return store;
}

BrowserSettingsStore::BrowserSettingsStore(std::unique_ptr<BrowserStorage> storage, LogSink log)
    : storage_(std::move(storage)), log_(std::move(log)) {}

void BrowserSettingsStore::log(const std::string& line) const {
    if (log_) {
        log_(line);
    } else {
        // The line goes in as an argument, not as the format, so a percent sign in a key or a
        // browser message is printed as it is.
        engine::log("%s", line.c_str());
    }
}

void BrowserSettingsStore::problem(std::string line) {
    // A storage that stays full or blocked is tried again and again; it is said once.
    if (line != lastProblem_) {
        log(line);
        lastProblem_ = std::move(line);
    }
}

void BrowserSettingsStore::start() {
    if (!storage_) {
        inMemory_ = true;
        log("Settings store: the browser has no storage for this page; settings are kept for "
            "this run only");
        return;
    }
    // The bare prefix serves as a key just to see whether reading works. Finding nothing there is
    // the normal case and counts as success. Only reading is tried, so a full storage shows up
    // later, at the first write.
    const BrowserStorage::Read probe = storage_->read(keyPrefix);
    if (probe.outcome == BrowserStorage::Outcome::ok ||
        probe.outcome == BrowserStorage::Outcome::absent) {
        return;
    }
    inMemory_ = true;
    log("Settings store: cannot use the browser's storage: " +
        refusal(probe.outcome, storage_->lastError()) + "; settings are kept for this run only");
}

std::string BrowserSettingsStore::encodeInteger(int value) {
    return std::string(integerTag) + std::to_string(value);
}

std::string BrowserSettingsStore::encodeBool(bool value) {
    return std::string(boolTag) + (value ? "1" : "0");
}

std::string BrowserSettingsStore::encodeString(std::string_view bytes) {
    std::string text(stringTag);
    text.reserve(stringTag.size() + bytes.size() * 2);
    for (const char c : bytes) {
        // Without the cast, bytes from 0x80 up could be negative and index outside hexDigits. As
        // an example, the two bytes of "A\n" become "s:410a".
        const auto byte = static_cast<unsigned char>(c);
        text += hexDigits[byte >> 4];
        text += hexDigits[byte & 0x0F];
    }
    return text;
}

// Yes-or-no values decode as 0 and 1, so a value saved as one kind can be read as the other. Only
// the exact texts "b:0" and "b:1" count; "b:2" gives nothing.
std::optional<long long> BrowserSettingsStore::decodeNumber(std::string_view text) {
    if (text == "b:0") {
        return 0;
    }
    if (text == "b:1") {
        return 1;
    }
    if (text.substr(0, integerTag.size()) != integerTag) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(integerTag.size());
    long long value = 0;
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, value);
    // The number must fill the whole text: "i:12x" stops before the end and "i:" has no digits, so
    // both are refused, as is a value too large for long long.
    if (digits.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> BrowserSettingsStore::decodeString(std::string_view text) {
    // The tag is checked first, so the subtraction cannot wrap around on a shorter text. The even
    // length keeps text[i + 1] in range in the loop. "s:" alone is valid and gives an empty
    // string.
    if (text.substr(0, stringTag.size()) != stringTag ||
        (text.size() - stringTag.size()) % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve((text.size() - stringTag.size()) / 2);
    for (std::size_t i = stringTag.size(); i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>((high << 4) | low);
    }
    return bytes;
}

// An absent key returns nothing in silence, while other failures are also logged. Callers cannot
// tell the two apart and use their default for both.
std::optional<std::string> BrowserSettingsStore::readText(std::string_view key) {
    BrowserStorage::Read read = storage_->read(storageKey(key));
    if (read.outcome == BrowserStorage::Outcome::ok) {
        return std::move(read.text);
    }
    if (read.outcome != BrowserStorage::Outcome::absent) {
        problem("Settings store: cannot read " + quoted(key) + ": " +
                refusal(read.outcome, storage_->lastError()));
    }
    return std::nullopt;
}

void BrowserSettingsStore::setAside(std::string_view key, const std::string& text,
                                    const std::string& why) {
    const std::string full = storageKey(key);
    const std::string aside = full + std::string(damagedSuffix);
    // The copy is written before the original is removed, so if it cannot be kept the damaged text
    // stays under its key and the next read meets it again. This goes straight to storage_ and not
    // through write(), so a failure here does not make flush() report false.
    const BrowserStorage::Outcome kept = storage_->write(aside, text);
    if (kept != BrowserStorage::Outcome::ok) {
        problem("Settings store: the value of " + quoted(key) + " is damaged (" + why +
                ") and cannot be kept aside: " + refusal(kept, storage_->lastError()) +
                "; the default is used");
        return;
    }
    storage_->remove(full);
    log("Settings store: the value of " + quoted(key) + " is damaged (" + why +
        "); it is kept as " + quoted(aside) + " and the game goes on with the default");
}

int BrowserSettingsStore::getIntegerForKey(std::string_view key, int defaultValue) {
    if (inMemory_) {
        return memory_.getIntegerForKey(key, defaultValue);
    }
    const std::optional<std::string> text = readText(key);
    if (!text) {
        return defaultValue;
    }
    const std::optional<long long> number = decodeNumber(*text);
    if (!number) {
        setAside(key, *text, "not a number");
        return defaultValue;
    }
    // A number outside int is pulled to the nearest limit and not treated as damaged:
    // "i:3000000000" reads as 2147483647.
    return static_cast<int>(std::clamp<long long>(*number, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

bool BrowserSettingsStore::getBoolForKey(std::string_view key, bool defaultValue) {
    if (inMemory_) {
        return memory_.getBoolForKey(key, defaultValue);
    }
    const std::optional<std::string> text = readText(key);
    if (!text) {
        return defaultValue;
    }
    const std::optional<long long> number = decodeNumber(*text);
    if (!number) {
        setAside(key, *text, "not a yes or no");
        return defaultValue;
    }
    // A number saved by setIntegerForKey is true unless it is 0, so "i:5" reads as true.
    return *number != 0;
}

std::string BrowserSettingsStore::getStringForKey(std::string_view key,
                                                  std::string_view defaultValue) {
    if (inMemory_) {
        return memory_.getStringForKey(key, defaultValue);
    }
    const std::optional<std::string> text = readText(key);
    if (!text) {
        return std::string(defaultValue);
    }
    // Only "s:" texts pass here. Asking for a string under a key that holds "i:5" therefore sets
    // the number aside, and the numeric getters do the same with a stored string.
    std::optional<std::string> bytes = decodeString(*text);
    if (!bytes) {
        setAside(key, *text, "not a text of ours");
        return std::string(defaultValue);
    }
    return std::move(*bytes);
}

void BrowserSettingsStore::write(std::string_view key, const std::string& text) {
    const BrowserStorage::Outcome outcome = storage_->write(storageKey(key), text);
    if (outcome == BrowserStorage::Outcome::ok) {
        // Forgetting the last problem lets the same failure be logged again if it comes back after
        // a good write.
        lastProblem_.clear();
        return;
    }
    // A later write that succeeds does not clear this; only flush() does.
    writeFailed_ = true;
    problem("Settings store: cannot write " + quoted(key) + ": " +
            refusal(outcome, storage_->lastError()));
}

// Like the other setters, this returns nothing; whether the value reached the browser's storage
// shows only in flush().
void BrowserSettingsStore::setIntegerForKey(std::string_view key, int value) {
    if (inMemory_) {
        memory_.setIntegerForKey(key, value);
        return;
    }
    write(key, encodeInteger(value));
}

void BrowserSettingsStore::setBoolForKey(std::string_view key, bool value) {
    if (inMemory_) {
        memory_.setBoolForKey(key, value);
        return;
    }
    write(key, encodeBool(value));
}

void BrowserSettingsStore::setStringForKey(std::string_view key, std::string_view value) {
    if (inMemory_) {
        memory_.setStringForKey(key, value);
        return;
    }
    write(key, encodeString(value));
}

bool BrowserSettingsStore::flush() {
    // localStorage takes each write whole when setItem returns; what is left is to report
    // whether all of them got in.
    const bool allWritten = !inMemory_ && !writeFailed_;
    // Cleared once read, so a failed write spoils one flush and the next reports only on writes
    // made after it. In memory mode the answer is false every time.
    writeFailed_ = false;
    return allWritten;
}

}  // namespace engine
