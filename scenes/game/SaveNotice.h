#pragma once

#include <functional>
#include <utility>

#include "engine/nodes/Label.h"
#include "engine/base/RefPtr.h"

// The line under the board that tells the player the game cannot be saved just now (a full
// disk, a store held by another program). The game goes on with its record kept in memory;
// while the line shows, the record is tried again every two seconds, and every move tries it
// too. The line goes when the saved game is whole again.
class SaveNotice : public engine::Label {
  public:
    static constexpr int tag = 1291;
    static constexpr float retrySeconds = 2.0f;

    // `classicTheme` tells the theme the line is drawn in when it shows. Null when the font
    // cannot be loaded (logged by the engine).
    static engine::RefPtr<SaveNotice> create(std::function<bool()> classicTheme);

    void onEnter() override;
    void onExit() override;

    // The player is being told (the line is showing or fading in).
    bool telling() const { return telling_; }
    // Told when the line starts or stops telling (the status line gives way to it).
    void setTellingChanged(std::function<void()> changed) { tellingChanged_ = std::move(changed); }

    SaveNotice() = default;

  protected:
    ~SaveNotice() override = default;

  private:
    void tell(bool everyRecordStored);

    std::function<bool()> classicTheme_;
    bool telling_ = false;
    std::function<void()> tellingChanged_;
};
