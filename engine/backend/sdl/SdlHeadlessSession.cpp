// The headless session's SDL side: the software renderer's off-screen frame, or a real window
// for measuring. The rest of the session knows only the Backend it is given.
#include "engine/runtime/HeadlessSession.h"

#include "engine/backend/sdl/SdlBackendFactory.h"
#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {

std::unique_ptr<Backend> makeSdlBackend(const HeadlessSession::Options& options) {
    // A second SDL backend must not start beside a running loop; the session says why.
    if (Engine::backend() != nullptr) {
        return nullptr;
    }
    if (options.inWindow) {
        DesktopOptions window;
        window.width = options.frameWidth;
        window.height = options.frameHeight;
        return createSdlWindowBackend(window);
    }
    std::unique_ptr<Backend> backend =
        createSdlHeadlessBackend(options.frameWidth, options.frameHeight);
    if (backend && options.makeRenderDevice) {
        backend->render = options.makeRenderDevice(options.frameWidth, options.frameHeight);
        if (!backend->render) {
            log("Headless: the chosen render device does not start");
            backend.reset();
        }
    }
    return backend;
}

}  // namespace

HeadlessSession::HeadlessSession() : HeadlessSession(Options{}) {}

HeadlessSession::HeadlessSession(Options options) : HeadlessSession(makeSdlBackend(options)) {}

}  // namespace engine
