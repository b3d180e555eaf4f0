/*
 * Owns a backend for the life of a session and drives the director through it, one fixed step per
 * frame. The constructor takes over the engine only when no backend is installed, and the
 * destructor undoes only what its own constructor installed. A null backend_ marks a session that
 * did not start: frames then do nothing, captures are empty and screenshots fail with a message.
 */
#include "engine/runtime/HeadlessSession.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/resources/ImageCodec.h"
#include "engine/base/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine {

HeadlessSession::HeadlessSession(std::unique_ptr<Backend> backend) {
    if (Engine::backend() != nullptr) {
        log("Headless: another loop is running; this session does not start");
        return;
    }
    backend_ = std::move(backend);
    if (backend_) {
        Engine::installBackend(backend_.get());
        Director::getInstance()->setUsesFrameClockForTime(true);
    }
}

HeadlessSession::~HeadlessSession() {
    if (backend_) {
        // Uninstalled before it is destroyed, so that the engine does not keep a pointer to a dead
        // backend.
        Engine::installBackend(nullptr);
        Director::getInstance()->setUsesFrameClockForTime(false);
        backend_.reset();
    }
}

void HeadlessSession::stepFrame() {
    if (backend_) {
        Director::getInstance()->drawFrame(frameStep());
    }
}

Image HeadlessSession::captureFrame() {
    return backend_ ? ScriptSession::captureFrame(*backend_->render) : Image();
}

bool HeadlessSession::saveScreenshot(const std::string& path, std::string& error) {
    if (!backend_) {
        error = "the headless loop did not start";
        return false;
    }
    Image image = captureFrame();
    if (image.empty()) {
        error = "the frame could not be read";
        return false;
    }
    return backend_->images->savePng(image, path, error);
}

}  // namespace engine
