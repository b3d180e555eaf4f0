#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
}

// The game's one way to the values that outlive a run (the computer's level, the theme, the
// saved game of each mode) and to the host's pass-throughs. Every write is flushed at once, so
// a move is on disk before it is shown; every read goes to the store, except for a saved game
// whose last write failed (see hasUnsavedRecords).
class PlatformCalls {
  public:
    // Settings.
    static int getCpuLevel();  // 0 when absent; a damaged value is brought into 0..4
    static void setCpuLevel(int level);
    static bool isClassicSkin();  // false (the modern theme) when absent
    static void setClassicSkin(bool classic);

    // The player's settings page. Each is its own key; a store written before they existed
    // reads the default.
    static bool isSoundOn();  // "soundOn", true when absent
    static void setSoundOn(bool on);
    static bool isFastPace();  // "fastPace", false (the normal pace) when absent
    static void setFastPace(bool fast);
    static bool areMoveHintsShown();  // "moveHints", true when absent
    static void setMoveHintsShown(bool shown);
    static bool isLastMoveMarkShown();  // "lastMoveMark", true when absent
    static void setLastMoveMarkShown(bool shown);

    // Told after any of the four settings above changes value (a write of the value already
    // stored tells nobody), once the new value is stored, so a listener reads it through the
    // getters. Several listeners may listen at once: the application keeps one for the sound,
    // a running scene that shows a setting's effect keeps one for its lifetime and removes it
    // in its destructor. A scene that only reads settings when it starts needs none.
    using SettingsListenerId = int;
    static SettingsListenerId addSettingsListener(std::function<void()> listener);
    // An unknown id is ignored; safe at any time, also while the program's statics go.
    static void removeSettingsListener(SettingsListenerId id);

    // Saved games: one record of move bytes per mode. A stored record that no legal game
    // could have written is set aside under "<key>.damaged" with a log line, and reads as "".
    static void addCpuData(char move);
    static void addProfyData(char move);
    static void addTwoPlayersData(char move);
    static std::string getCpuData();
    static std::string getProfyData();
    static std::string getTwoPlayersData();
    // Drops the last two bytes (the opponent's reply and the player's move before it), stores
    // and returns the shorter record; a record of fewer than two bytes is stored back as it is.
    static std::string undoCpuData();
    static std::string undoProfyData();
    static void clearCpuData();
    static void clearProfyData();
    static void clearTwoPlayersData();

    // A record whose write failed twice (a full disk, a store locked by another program) is
    // kept whole here, read in place of the stored one and written whole at its next move,
    // undo or clear, or at saveUnsavedRecords(): the stored record is always the start of the
    // game on the board, never that game with a move missing.
    static bool hasUnsavedRecords();
    // Tries every unsaved record again; true when none is left.
    static bool saveUnsavedRecords();
    // Told whenever the saved games go from all stored to not all stored, and back.
    static void setSaveStateListener(std::function<void(bool everyRecordStored)> listener);

    // Host pass-throughs, defined with the host bridge.
    static void OpenURL(const char* url);
    static bool showFlurry();

    // The store the calls above reach; null leaves defaults for reads and drops writes. The
    // caller keeps the store alive while it is installed. Unsaved records of the store before
    // are dropped.
    static void setStore(engine::SettingsStore* store);
    static engine::SettingsStore* store();

    // Where the user's data lives: the --data-dir value when given, else
    // $XDG_DATA_HOME/reversi, else ~/.local/share/reversi. Empty when no home is known.
    static std::filesystem::path dataDirectory(std::string_view dataDirOption = {});

    // Where the facade's own diagnostic lines go (standard error until one is set).
    static void setLogSink(std::function<void(const std::string&)> sink);
};
