/*
 * Draws script frames through the Director and saves the rendered picture as a PNG; the backend is
 * held by reference and must outlive the session.
 */
#include "hosts/web/WebScriptSession.h"

#include <utility>

#include "engine/resources/Image.h"
#include "engine/runtime/Backend.h"
#include "engine/render/RenderDevice.h"
#include "engine/runtime/Director.h"

WebScriptSession::WebScriptSession(engine::Backend& backend, std::function<void()> countFrame)
    : backend_(backend), countFrame_(std::move(countFrame)) {}

void WebScriptSession::stepFrame() {
    engine::Director::getInstance()->drawFrame(frameStep());
    if (countFrame_) {
        countFrame_();
    }
}

bool WebScriptSession::saveScreenshot(const std::string& path, std::string& error) {
    // The device is looked up on each call, since the host replaces it when a lost context is
    // restored.
    const engine::Image image = captureFrame(*backend_.render);
    if (image.empty()) {
        error = "the frame could not be read";
        return false;
    }
    return backend_.images->savePng(image, path, error);
}
