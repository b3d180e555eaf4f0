#include "app/PlatformCalls.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/CpuLevels.h"
#include "core/MoveByte.h"
#include "engine/storage/SettingsStore.h"

namespace {

constexpr std::string_view cpuLevelKey = "cpuLevel";
constexpr std::string_view classicThemeKey = "classicTheme";
constexpr std::string_view cpuDataKey = "cpuData";
constexpr std::string_view profyDataKey = "profyData";
constexpr std::string_view twoPlayersDataKey = "twolayersData";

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

void writeString(std::string_view key, std::string_view value) {
    if (engine::SettingsStore* store = storeForWriting(key)) {
        store->setStringForKey(key, value);
        store->flush();
    }
}

std::string readString(std::string_view key) {
    return installedStore != nullptr ? installedStore->getStringForKey(key, "") : std::string();
}

void appendMove(std::string_view key, char move) {
    if (move == '\0') {
        // A zero byte would end the record wherever it is read as a C string; 0x08 names the
        // same cell.
        logLine("PlatformCalls: move byte 0x00 stored as 0x08 (cell 0)");
        move = reversi::cornerByte;
    }
    std::string record = readString(key);
    record.push_back(move);
    writeString(key, record);
}

std::string undoLastPair(std::string_view key) {
    std::string record = readString(key);
    if (record.size() >= 2) {
        record.resize(record.size() - 2);
    }
    writeString(key, record);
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
    return readString(cpuDataKey);
}
std::string PlatformCalls::getProfyData() {
    return readString(profyDataKey);
}
std::string PlatformCalls::getTwoPlayersData() {
    return readString(twoPlayersDataKey);
}

std::string PlatformCalls::undoCpuData() {
    return undoLastPair(cpuDataKey);
}
std::string PlatformCalls::undoProfyData() {
    return undoLastPair(profyDataKey);
}

void PlatformCalls::clearCpuData() {
    writeString(cpuDataKey, "");
}
void PlatformCalls::clearProfyData() {
    writeString(profyDataKey, "");
}
void PlatformCalls::clearTwoPlayersData() {
    writeString(twoPlayersDataKey, "");
}

void PlatformCalls::setStore(engine::SettingsStore* store) {
    installedStore = store;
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
