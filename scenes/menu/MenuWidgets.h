#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/base/Color3B.h"
#include "engine/nodes/Label.h"
#include "engine/base/RefPtr.h"
#include "widgets/TouchableSprite.h"

namespace engine {
class Node;
}

// Makers of the buttons and labels the menu is built of.
namespace menu_widgets {

// How a button looks and takes touches; every setter returns the look for chaining:
//     button(ButtonLook("classic_menu_big_button.png").lit("classic_menu_big_tap.png"))
struct ButtonLook {
    explicit ButtonLook(std::string frameName) : frame(std::move(frameName)) {}
    ButtonLook& lit(std::string name) {
        litFrame = std::move(name);
        return *this;
    }
    ButtonLook& extraArea(float width, float height) {
        extraWidth = width;
        extraHeight = height;
        return *this;
    }
    // Without opacity control an invisible button still takes touches.
    ButtonLook& withoutOpacityControl() {
        opacityControl = false;
        return *this;
    }
    ButtonLook& passingTouchesOn() {
        swallow = false;
        return *this;
    }
    ButtonLook& priority(int value) {
        touchPriority = value;
        return *this;
    }

    std::string frame;
    // The picture while held; empty for none, the frame itself to switch without an overlay.
    std::string litFrame;
    float extraWidth = 0;
    float extraHeight = 0;
    // Invisible or faint buttons refuse touches.
    bool opacityControl = true;
    bool swallow = true;
    int touchPriority = 4;
};

// Null (logged by the engine) when the frame is missing.
engine::RefPtr<TouchableSprite> button(const ButtonLook& look);

// A one-line text centred on its position; null (logged) when the font is missing.
engine::RefPtr<engine::Label> label(const std::string& text, const std::string& font, float size,
                                    engine::Color3B colour = engine::Color3B::white());

// Changes the face of a label; a face that cannot be used keeps the old one (logged).
void restyle(engine::Label* label, const std::string& font, float size, engine::Color3B colour);

// Binds a handler that takes no node to a button's tap.
void onTap(TouchableSprite* button, std::function<void()> handler);

}  // namespace menu_widgets
