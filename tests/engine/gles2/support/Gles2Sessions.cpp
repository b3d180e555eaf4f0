/*
 * Starts a headless session of a given frame size for the picture comparisons, with the renderer
 * picked through the session's options before it is constructed.
 */
#include "tests/engine/gles2/support/Gles2Sessions.h"

#include "engine/backend/gles2/OffscreenGles2Device.h"
#include "engine/base/Log.h"

namespace enginetest {

const char* rendererName(FrameRenderer renderer) {
    return renderer == FrameRenderer::gles2 ? "gles2" : "software";
}

std::unique_ptr<engine::HeadlessSession> startSession(FrameRenderer renderer, int width,
                                                      int height, std::string& why) {
    engine::HeadlessSession::Options options;
    options.frameWidth = width;
    options.frameHeight = height;
    // For the software renderer no factory is set, so the session falls back on its own default
    // device.
    if (renderer == FrameRenderer::gles2) {
        options.makeRenderDevice = [](int w, int h) -> std::unique_ptr<engine::RenderDevice> {
            return engine::OffscreenGles2Device::create(w, h);
        };
    }
    auto session = std::make_unique<engine::HeadlessSession>(options);
    if (!session->isReady()) {
        // Cleared first, so that the text holds only the recorded log lines, one per row, and
        // nothing the caller left in it.
        why.clear();
        for (const std::string& line : engine::takeRecordedLog()) {
            why += line + "\n";
        }
        return nullptr;
    }
    return session;
}

}  // namespace enginetest
