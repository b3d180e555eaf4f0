#pragma once

#include <memory>
#include <string>

#include "engine/runtime/HeadlessSession.h"

namespace enginetest {

// Which device draws a headless session's frames.
enum class FrameRenderer { software, gles2 };

const char* rendererName(FrameRenderer renderer);

// A headless session whose frames the given device draws; the GLES2 one on an EGL pbuffer.
// Null, with the log lines that tell why in `why`, when it does not start: these machines
// have Mesa's EGL, so that is a failure, never a reason to skip.
std::unique_ptr<engine::HeadlessSession> startSession(FrameRenderer renderer, int width,
                                                      int height, std::string& why);

}  // namespace enginetest
