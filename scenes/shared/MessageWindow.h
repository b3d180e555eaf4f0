#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/base/Vec2.h"
#include "widgets/MyLabel.h"
#include "widgets/TouchableSprite.h"

// The modal message window the game and the menu both show: a picture with a title, a body, one
// or two captioned buttons and, in the modern theme, a separator above the buttons. It is built
// on first use, refilled for every message, opened with a pop and closed with a shrink; the
// owning scene adds its own extra parts and styles each message.
class MessageWindow {
  public:
    // What tells the game's window from the menu's.
    struct Variant {
        // Logged when the window's picture cannot be found.
        std::string missingPictureLog;
        // Where the window sits in its scene (asked when it is built), and above what.
        std::function<engine::Vec2()> position;
        int zOrder = 0;
        // The game swaps the background as the window's normal picture; the menu only shows
        // another frame.
        bool swapsNormalPicture = false;
        // The menu's texts are centred in their boxes and start out as a blank.
        bool centredTexts = false;
        const char* blankText = "";
        // The hit area a classic button gains around its picture.
        float classicButtonExtraWidth = 0;
        float classicButtonExtraHeight = 0;
        // Counts as open from this opacity on.
        std::uint8_t openFromOpacity = 1;
        // The game starts every pop from an invisible window.
        bool opensFromNothing = false;
        // The buttons take no touch until the popping window can be seen: the game's modern
        // buttons are never shown and ignore opacity, so a tap meant for the board as the
        // window starts to pop up would land on them.
        bool buttonsWaitUntilSeen = false;
        // The game turns the buttons off as the window closes.
        bool closingDisablesButtons = false;

        // Touch feedback of the two buttons.
        std::function<void(engine::Node*)> buttonBegan;
        std::function<void()> buttonCanceled;
        // What a button does when a message binds nothing else: close the window.
        std::function<void(TouchableSprite*)> closeRequested;
        // The pop sound of an opening window.
        std::function<void()> popSound;
        // The owner's own parts, added above the common ones once the window is built, and
        // hidden again before every message.
        std::function<void(TouchableSprite* window, engine::Size size, bool classic)> buildExtras;
        std::function<void(engine::Size size, bool classic)> hideExtras;
    };

    explicit MessageWindow(Variant variant);

    // Builds the window on first use into `parent`, then refills it: the first or second
    // background, one or two buttons, and the texts given (a missing text hides its label).
    // Returns false when the window could not be built.
    bool fill(engine::Node* parent, bool classic, bool firstBackground, bool oneButton,
              const std::string* title, const std::string* text, const std::string* caption1,
              const std::string* caption2);

    // Pops `window` open after `delaySeconds`, dimming the scene behind it.
    void open(TouchableSprite* window, float delaySeconds, bool withSound, engine::Node* dimmer,
              bool classic);
    // Shrinks `window` away and clears the dimmer; the own window's buttons stop acting at once.
    void close(TouchableSprite* window, engine::Node* dimmer);
    // The parts of the open window, refilled in place for the next step of a dialogue, come
    // into view (a quick fade).
    void revealRefilled();
    // Hides `window` and the dimmer at once, with no animation.
    void quickClose(TouchableSprite* window, engine::Node* dimmer);

    // The buttons do nothing more when tapped: their end action becomes nullFunction, so a
    // second tap on a closing window cannot act twice.
    void disarmButtons();
    static void nullFunction(engine::Node*) {}
    // The buttons ignore every touch.
    void disableButtons();

    bool isOpen() const;
    // Opened and not closed since: also while it pops in, before it takes touches.
    bool isShowing() const { return showing_; }
    // Drops every part, for a window rebuilt in another theme; the owner removes the nodes.
    void forget();

    bool built() const { return static_cast<bool>(window_); }
    TouchableSprite* window() const { return window_.get(); }
    engine::Label* title() const { return title_.get(); }
    MyLabel* text() const { return text_.get(); }
    engine::Label* caption1() const { return caption1_.get(); }
    engine::Label* caption2() const { return caption2_.get(); }
    TouchableSprite* button1() const { return button1_.get(); }
    TouchableSprite* button2() const { return button2_.get(); }
    TouchableSprite* button(int index) const;
    engine::Size size() const;

  private:
    bool build(engine::Node* parent, bool classic);
    void buildParts(bool classic);
    engine::RefPtr<engine::Label> makeLabel(const std::string& font, float size,
                                            engine::Color3B colour) const;
    void layOut(bool classic, bool oneButton);

    Variant variant_;
    engine::RefPtr<TouchableSprite> window_;
    engine::RefPtr<engine::Label> title_;
    engine::RefPtr<MyLabel> text_;
    engine::RefPtr<engine::Label> caption1_;
    engine::RefPtr<engine::Label> caption2_;
    engine::RefPtr<TouchableSprite> button1_;
    engine::RefPtr<TouchableSprite> button2_;
    engine::RefPtr<engine::Sprite> oneButtonSeparator_;
    engine::RefPtr<engine::Sprite> twoButtonSeparator_;
    bool showing_ = false;
};
