/*
 * Names the horizontal and vertical choices for placing text.
 */
#pragma once

namespace engine {

enum class TextHAlignment { left, center, right };
enum class TextVAlignment { top, center, bottom };

}  // namespace engine
