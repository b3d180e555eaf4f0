#pragma once

#include <memory>

#include "engine/runtime/Backend.h"
#include "engine/runtime/DesktopRunner.h"

namespace engine {

// A backend with no window: the software renderer draws into an off-screen picture of the
// given size, and sound is mixed silently. Null (logged) when SDL cannot start.
std::unique_ptr<Backend> createSdlHeadlessBackend(int width, int height);

// A backend with a real window of the options' size (shrunk to fit the screen), drawn by an
// accelerated renderer where there is one, with real sound (opened without waiting for it).
// Null (logged) when there is no display or no renderer.
std::unique_ptr<Backend> createSdlWindowBackend(const DesktopOptions& options);

}  // namespace engine
