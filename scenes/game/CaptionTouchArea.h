#pragma once

#include "engine/nodes/Label.h"
#include "widgets/TouchableSprite.h"

// Widens a button's touch area, where needed, until it covers its caption's whole word with a
// margin around it; what the button already covered stays covered. The button and the caption
// share a parent, and the button is not scaled.
void coverCaption(TouchableSprite& button, const engine::Label& caption, float margin);
