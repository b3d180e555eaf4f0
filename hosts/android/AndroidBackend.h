#pragma once

#include <memory>

#include "engine/runtime/Backend.h"
#include "hosts/android/AndroidSurfaceLoop.h"

// The engine's platform pieces inside the Android host: pictures through stb_image, type
// through stb_truetype, no sound device yet (the game plays silently, and says so once), and
// the GLES2 device of the surface's context.
std::unique_ptr<engine::Backend> makeAndroidBackend();
AndroidSurfaceLoop::SurfaceDevice gles2SurfaceDevice();
