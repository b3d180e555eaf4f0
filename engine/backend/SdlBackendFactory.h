#pragma once

#include <memory>

#include "engine/Backend.h"

namespace engine {

// A backend with no window: the software renderer draws into an off-screen picture of the
// given size, and sound is mixed silently. Null (logged) when SDL cannot start.
std::unique_ptr<Backend> createSdlHeadlessBackend(int width, int height);

}  // namespace engine
