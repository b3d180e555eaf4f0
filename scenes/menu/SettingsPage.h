#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "widgets/TouchableSprite.h"

// The menu's settings page, opened by the gear on the main page: one row per setting, each
// showing its value and changing it with a tap (stored at once), and a row that opens the
// theme page. Modern rows are thin black names with their values in red over hairlines; classic
// rows are bold white names with their values on solid buttons, in a framed window.
//
// The menu builds the page with each theme and shows it only on its own page; its rows take
// touches only while enabled (setEnabled), which the menu does once the page is in place.
class SettingsPage : public engine::Node {
  public:
    enum class Row : std::size_t { sound, pace, hints, lastMoveMark, theme };
    static constexpr std::size_t rowCount = 5;

    struct Hooks {
        // The press feedback of the menu: the pressed row's name (modern) or button (classic).
        std::function<void(engine::Node*)> pressBegan;
        std::function<void(engine::Node*)> pressEnded;
        // After a setting has been changed by a tap.
        std::function<void()> tapped;
        std::function<void()> openThemes;
    };

    // Null when a picture or a font is missing (logged by the engine).
    static engine::RefPtr<SettingsPage> create(bool classic, engine::Size window, Hooks hooks);

    // Shows the stored values again (the page listens for changes made elsewhere, too).
    void refresh();
    void setEnabled(bool enabled);
    // Every part of the page fades to `opacity` over `seconds` after `delaySeconds`.
    void fadeTo(std::uint8_t opacity, float seconds, float delaySeconds = 0);
    void showNow(bool shown);

    TouchableSprite* rowButton(Row row) const { return rows_[index(row)].button.get(); }
    engine::Label* nameLabel(Row row) const { return rows_[index(row)].name.get(); }
    engine::Label* valueLabel(Row row) const { return rows_[index(row)].value.get(); }
    // The page is shown and its rows take touches.
    bool isEnabled() const { return enabled_; }

    // Made by create().
    SettingsPage();

  protected:
    ~SettingsPage() override;

  private:
    struct RowWidgets {
        engine::RefPtr<engine::Label> name;
        engine::RefPtr<engine::Label> value;
        engine::RefPtr<TouchableSprite> button;
        engine::RefPtr<engine::Sprite> rule;
    };
    static std::size_t index(Row row) { return static_cast<std::size_t>(row); }

    bool build(bool classic, engine::Size window, Hooks hooks);
    bool buildRow(Row row, float y);
    void rowTapped(Row row);
    static std::string valueText(Row row);
    // Keeps a row's name clear of its value, however long the words of the language.
    void fitName(Row row);

    bool classic_ = false;
    engine::Vec2 centre_;
    Hooks hooks_;
    bool enabled_ = false;
    int settingsListener_ = 0;
    engine::RefPtr<engine::Sprite> frame_;
    engine::RefPtr<engine::Sprite> highlight_;
    std::array<RowWidgets, rowCount> rows_{};
};
