/*
 * Builds and adjusts the menu's buttons and labels from a few arguments. The makers return
 * whatever the engine gave, null included, and do their follow-up steps on a made widget alone.
 */
#include "scenes/menu/MenuWidgets.h"

#include <utility>

#include "engine/nodes/Node.h"

namespace menu_widgets {

engine::RefPtr<TouchableSprite> button(const ButtonLook& look) {
    engine::RefPtr<TouchableSprite> made =
        TouchableSprite::createWithFrame(look.frame, 0, look.extraWidth, look.extraHeight,
                                         look.opacityControl, look.swallow, look.touchPriority);
    // With an empty litFrame no lit picture is set at all.
    if (made && !look.litFrame.empty()) {
        made->setLitTexture(look.litFrame);
    }
    return made;
}

engine::RefPtr<engine::Label> label(const std::string& text, const std::string& font, float size,
                                    engine::Color3B colour) {
    engine::RefPtr<engine::Label> made = engine::Label::createWithTTF(
        text, font, size, {}, engine::TextHAlignment::center, engine::TextVAlignment::center);
    if (made) {
        made->setColor(colour);
    }
    return made;
}

void restyle(engine::Label* label, const std::string& font, float size, engine::Color3B colour) {
    // A null label is ignored, so the result of a failed label() may be passed in.
    if (label == nullptr) {
        return;
    }
    label->setFontName(font);
    label->setFontSize(size);
    label->setColor(colour);
}

void onTap(TouchableSprite* button, std::function<void()> handler) {
    if (button != nullptr) {
        // The tapped node is dropped here. The handler is called unchecked, so it must not be
        // empty.
        button->setEndedAction([handler = std::move(handler)](engine::Node*) { handler(); });
    }
}

}  // namespace menu_widgets
