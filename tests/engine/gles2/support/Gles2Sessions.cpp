#include "tests/engine/gles2/support/Gles2Sessions.h"

#include "engine/backend/gles2/OffscreenGles2Device.h"
#include "engine/base/Log.h"
#include "tests/engine/support/ForwardingDevice.h"

namespace enginetest {

namespace {

class ForgetfulScreen final : public ForwardingDevice {
  public:
    using ForwardingDevice::ForwardingDevice;
    bool keepsScreenBetweenFrames() const override { return false; }
};

}  // namespace

const char* rendererName(FrameRenderer renderer) {
    switch (renderer) {
        case FrameRenderer::software:
            return "software";
        case FrameRenderer::gles2:
            return "gles2";
        case FrameRenderer::gles2OnAWindow:
            return "gles2 on a window";
    }
    return "?";
}

std::unique_ptr<engine::HeadlessSession> startSession(FrameRenderer renderer, int width,
                                                      int height, std::string& why) {
    engine::HeadlessSession::Options options;
    options.frameWidth = width;
    options.frameHeight = height;
    if (renderer == FrameRenderer::gles2) {
        options.makeRenderDevice = engine::createOffscreenGles2RenderDevice;
    } else if (renderer == FrameRenderer::gles2OnAWindow) {
        options.makeRenderDevice = [](int w, int h) -> std::unique_ptr<engine::RenderDevice> {
            std::unique_ptr<engine::RenderDevice> device =
                engine::createOffscreenGles2RenderDevice(w, h);
            if (!device) {
                return nullptr;
            }
            return std::make_unique<ForgetfulScreen>(std::move(device));
        };
    }
    auto session = std::make_unique<engine::HeadlessSession>(options);
    if (!session->isReady()) {
        why.clear();
        for (const std::string& line : engine::takeRecordedLog()) {
            why += line + "\n";
        }
        return nullptr;
    }
    return session;
}

}  // namespace enginetest
