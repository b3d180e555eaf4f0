/*
 * Keeps the level and the finished record in one string under one key, so a single write stores
 * both. With no store, loading finds nothing and writing does nothing.
 */
#include "scenes/game/PendingLevelChange.h"

#include <string_view>

#include "app/PlatformCalls.h"
#include "core/CpuLevels.h"
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

// One digit for the level, then the record's bytes as they are.
constexpr std::string_view noteKey = "cpuLevelChange";

void write(std::string_view value) {
    if (engine::SettingsStore* store = PlatformCalls::store()) {
        store->setStringForKey(noteKey, value);
        store->flush();
    }
}

}  // namespace

std::optional<PendingLevelChange> PendingLevelChange::load() {
    engine::SettingsStore* store = PlatformCalls::store();
    const std::string note = store != nullptr ? store->getStringForKey(noteKey, "") : "";
    if (note.empty()) {
        return std::nullopt;
    }
    const int level = note[0] - '0';
    // A level digit without a record is damaged too. Clearing the note keeps the next load from
    // meeting it again.
    if (note.size() < 2 || level < reversi::CpuLevels::lowestLevel ||
        level > reversi::CpuLevels::highestAdaptiveLevel) {
        engine::log("ReversiGame: the stored level change is damaged and is dropped");
        clear();
        return std::nullopt;
    }
    return PendingLevelChange{note.substr(1), level};
}

void PendingLevelChange::store() const {
    // The char cast makes this string concatenation: level 3 puts the character '3' before the
    // record.
    write(static_cast<char>('0' + reversi::CpuLevels::clamp(level)) + finishedRecord);
}

void PendingLevelChange::clear() {
    // An empty value counts as no note in load().
    write("");
}
