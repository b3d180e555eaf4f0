#include "app/PlatformCalls.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/CpuLevels.h"
#include "core/MoveByte.h"
#include "core/RecordCheck.h"
#include "engine/storage/SettingsStore.h"

namespace {

constexpr std::string_view cpuLevelKey = "cpuLevel";
constexpr std::string_view classicThemeKey = "classicTheme";
constexpr std::string_view cpuDataKey = "cpuData";
constexpr std::string_view profyDataKey = "profyData";
constexpr std::string_view twoPlayersDataKey = "twolayersData";
constexpr std::string_view soundOnKey = "soundOn";
constexpr std::string_view fastPaceKey = "fastPace";
constexpr std::string_view moveHintsKey = "moveHints";
constexpr std::string_view lastMoveMarkKey = "lastMoveMark";

engine::SettingsStore* installedStore = nullptr;

std::function<void(const std::string&)>& logSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

void logLine(const std::string& line) {
    if (logSink()) {
        logSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Without a store the game still runs on defaults; say so once.
engine::SettingsStore* storeForWriting(std::string_view key) {
    static bool reported = false;
    if (installedStore == nullptr && !reported) {
        reported = true;
        logLine("PlatformCalls: no settings store installed; \"" + std::string(key) +
                "\" and later values are not saved");
    }
    return installedStore;
}

// Kept for the whole process, never destroyed: the menu and the game scene live until the
// program's statics go, and remove their listeners from their destructors then.
std::map<PlatformCalls::SettingsListenerId, std::function<void()>>& settingsListeners() {
    static auto* listeners =
        std::make_unique<std::map<PlatformCalls::SettingsListenerId, std::function<void()>>>()
            .release();
    return *listeners;
}

bool readFlag(std::string_view key, bool absent) {
    return installedStore != nullptr ? installedStore->getBoolForKey(key, absent) : absent;
}

// Stores a setting of the settings page and tells the listeners when its value changed.
void writeFlag(std::string_view key, bool absent, bool value) {
    if (readFlag(key, absent) == value) {
        return;
    }
    if (engine::SettingsStore* store = storeForWriting(key)) {
        store->setBoolForKey(key, value);
        store->flush();
    }
    // Copies: a listener may add or remove listeners while it is told.
    const auto listeners = settingsListeners();
    for (const auto& [id, listener] : listeners) {
        if (listener) {
            listener();
        }
    }
}

// Records whose last write failed, whole, by key; they stand in for the stored ones.
std::map<std::string, std::string, std::less<>>& unsavedRecords() {
    static std::map<std::string, std::string, std::less<>> records;
    return records;
}

std::function<void(bool)>& saveStateListener() {
    static std::function<void(bool)> listener;
    return listener;
}

void tellSaveState(bool storedBefore) {
    const bool storedNow = unsavedRecords().empty();
    if (storedNow != storedBefore && saveStateListener()) {
        saveStateListener()(storedNow);
    }
}

bool writeAndFlush(engine::SettingsStore& store, std::string_view key, std::string_view value) {
    store.setStringForKey(key, value);
    return store.flush();
}

// Writes the whole record, once more at once when the first try fails; a record that still
// cannot be written is kept in memory until a later write gets through.
void writeRecord(std::string_view key, const std::string& record) {
    engine::SettingsStore* store = storeForWriting(key);
    if (store == nullptr) {
        return;
    }
    const bool storedBefore = unsavedRecords().empty();
    auto unsaved = unsavedRecords().find(key);
    if (writeAndFlush(*store, key, record) || writeAndFlush(*store, key, record)) {
        if (unsaved != unsavedRecords().end()) {
            unsavedRecords().erase(unsaved);
            logLine("PlatformCalls: the saved game \"" + std::string(key) + "\" is stored again");
        }
    } else if (unsaved != unsavedRecords().end()) {
        unsaved->second = record;
    } else {
        unsavedRecords().emplace(key, record);
        logLine("PlatformCalls: the saved game \"" + std::string(key) +
                "\" cannot be stored; the game keeps it (" + std::to_string(record.size()) +
                " moves and passes) and stores it whole at the next chance");
    }
    tellSaveState(storedBefore);
}

void writeString(std::string_view key, std::string_view value) {
    if (engine::SettingsStore* store = storeForWriting(key)) {
        store->setStringForKey(key, value);
        store->flush();
    }
}

std::string hexOf(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0F]);
    }
    return hex;
}

// The record of the game on the board: the unsaved one when there is one, else the stored one.
std::string currentRecord(std::string_view key) {
    if (const auto unsaved = unsavedRecords().find(key); unsaved != unsavedRecords().end()) {
        return unsaved->second;
    }
    return installedStore != nullptr ? installedStore->getStringForKey(key, "") : std::string();
}

// The record a game is opened from (or the menu offers to continue): a stored one that no legal
// game could have written is set aside. Moves and undo build on the record as it is, since it
// was read this way when its game was opened.
std::string recordToOpen(std::string_view key) {
    const std::string record = currentRecord(key);
    const auto fault = reversi::findRecordFault(record);
    if (!fault) {
        return record;
    }
    const std::string aside = std::string(key) + ".damaged";
    logLine("PlatformCalls: the saved game \"" + std::string(key) + "\" is damaged (byte " +
            std::to_string(fault->position) + ": " + fault->reason + "); it is kept as \"" + aside +
            "\" (" + hexOf(record) + ") and the mode starts a new game");
    writeString(aside, record);
    writeRecord(key, "");
    return {};
}

void appendMove(std::string_view key, char move) {
    if (move == '\0') {
        // A zero byte would end the record wherever it is read as a C string; 0x08 names the
        // same cell.
        logLine("PlatformCalls: move byte 0x00 stored as 0x08 (cell 0)");
        move = reversi::cornerByte;
    }
    std::string record = currentRecord(key);
    record.push_back(move);
    writeRecord(key, record);
}

std::string undoLastPair(std::string_view key) {
    std::string record = currentRecord(key);
    if (record.size() >= 2) {
        record.resize(record.size() - 2);
    }
    writeRecord(key, record);
    return record;
}

}  // namespace

int PlatformCalls::getCpuLevel() {
    const int stored =
        installedStore != nullptr ? installedStore->getIntegerForKey(cpuLevelKey, 0) : 0;
    const int level = reversi::CpuLevels::clamp(stored);
    if (level != stored) {
        logLine("PlatformCalls: stored cpuLevel " + std::to_string(stored) +
                " is outside 0..4; playing at level " + std::to_string(level));
    }
    return level;
}

void PlatformCalls::setCpuLevel(int level) {
    if (engine::SettingsStore* store = storeForWriting(cpuLevelKey)) {
        store->setIntegerForKey(cpuLevelKey, reversi::CpuLevels::clamp(level));
        store->flush();
    }
}

bool PlatformCalls::isClassicSkin() {
    return installedStore != nullptr && installedStore->getBoolForKey(classicThemeKey, false);
}

void PlatformCalls::setClassicSkin(bool classic) {
    if (engine::SettingsStore* store = storeForWriting(classicThemeKey)) {
        store->setBoolForKey(classicThemeKey, classic);
        store->flush();
    }
}

bool PlatformCalls::isSoundOn() {
    return readFlag(soundOnKey, true);
}
void PlatformCalls::setSoundOn(bool on) {
    writeFlag(soundOnKey, true, on);
}
bool PlatformCalls::isFastPace() {
    return readFlag(fastPaceKey, false);
}
void PlatformCalls::setFastPace(bool fast) {
    writeFlag(fastPaceKey, false, fast);
}
bool PlatformCalls::areMoveHintsShown() {
    return readFlag(moveHintsKey, true);
}
void PlatformCalls::setMoveHintsShown(bool shown) {
    writeFlag(moveHintsKey, true, shown);
}
bool PlatformCalls::isLastMoveMarkShown() {
    return readFlag(lastMoveMarkKey, true);
}
void PlatformCalls::setLastMoveMarkShown(bool shown) {
    writeFlag(lastMoveMarkKey, true, shown);
}

PlatformCalls::SettingsListenerId PlatformCalls::addSettingsListener(
    std::function<void()> listener) {
    static SettingsListenerId lastId = 0;
    settingsListeners().emplace(++lastId, std::move(listener));
    return lastId;
}
void PlatformCalls::removeSettingsListener(SettingsListenerId id) {
    settingsListeners().erase(id);
}

void PlatformCalls::addCpuData(char move) {
    appendMove(cpuDataKey, move);
}
void PlatformCalls::addProfyData(char move) {
    appendMove(profyDataKey, move);
}
void PlatformCalls::addTwoPlayersData(char move) {
    appendMove(twoPlayersDataKey, move);
}

std::string PlatformCalls::getCpuData() {
    return recordToOpen(cpuDataKey);
}
std::string PlatformCalls::getProfyData() {
    return recordToOpen(profyDataKey);
}
std::string PlatformCalls::getTwoPlayersData() {
    return recordToOpen(twoPlayersDataKey);
}

std::string PlatformCalls::undoCpuData() {
    return undoLastPair(cpuDataKey);
}
std::string PlatformCalls::undoProfyData() {
    return undoLastPair(profyDataKey);
}

void PlatformCalls::clearCpuData() {
    writeRecord(cpuDataKey, "");
}
void PlatformCalls::clearProfyData() {
    writeRecord(profyDataKey, "");
}
void PlatformCalls::clearTwoPlayersData() {
    writeRecord(twoPlayersDataKey, "");
}

bool PlatformCalls::hasUnsavedRecords() {
    return !unsavedRecords().empty();
}

bool PlatformCalls::saveUnsavedRecords() {
    // Copies: a record that gets through leaves the map while it is walked.
    const auto unsaved = unsavedRecords();
    for (const auto& [key, record] : unsaved) {
        writeRecord(key, record);
    }
    return unsavedRecords().empty();
}

void PlatformCalls::setSaveStateListener(std::function<void(bool)> listener) {
    saveStateListener() = std::move(listener);
}

void PlatformCalls::setStore(engine::SettingsStore* store) {
    installedStore = store;
    unsavedRecords().clear();
}
engine::SettingsStore* PlatformCalls::store() {
    return installedStore;
}

void PlatformCalls::setLogSink(std::function<void(const std::string&)> sink) {
    logSink() = std::move(sink);
}

std::filesystem::path PlatformCalls::dataDirectory(std::string_view dataDirOption) {
    if (!dataDirOption.empty()) {
        return std::filesystem::path(dataDirOption);
    }
    // The base directory convention ignores relative values.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME");
        dataHome != nullptr && dataHome[0] == '/') {
        return std::filesystem::path(dataHome) / "reversi";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') {
        logLine("PlatformCalls: no home folder is known; use --data-dir to keep settings");
        return {};
    }
    return std::filesystem::path(home) / ".local" / "share" / "reversi";
}
