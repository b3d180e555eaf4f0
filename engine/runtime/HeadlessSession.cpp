#include "engine/runtime/HeadlessSession.h"

#include <cmath>
#include <limits>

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
        Engine::installBackend(nullptr);
        Director::getInstance()->setUsesFrameClockForTime(false);
        backend_.reset();
    }
}

double HeadlessSession::frameStep() const {
    return Director::getInstance()->getAnimationInterval();
}

void HeadlessSession::stepFrame() {
    if (backend_) {
        Director::getInstance()->drawFrame(frameStep());
    }
}

void HeadlessSession::stepFrames(int count) {
    for (int i = 0; i < count; ++i) {
        stepFrame();
    }
}

int HeadlessSession::framesFor(double seconds, double step) {
    if (!(seconds > 0.0) || !(step > 0.0)) {
        return 0;
    }
    // Beyond the int range the count would wrap round to a short or negative one.
    const double frames = std::round(seconds / step);
    return frames < static_cast<double>(std::numeric_limits<int>::max())
               ? static_cast<int>(frames)
               : std::numeric_limits<int>::max();
}

void HeadlessSession::advance(double seconds) {
    if (seconds > longestAdvanceSeconds) {
        log("Headless: an advance by %g s refused; at most %g s at a time", seconds,
            longestAdvanceSeconds);
        return;
    }
    stepFrames(framesFor(seconds, frameStep()));
}

void HeadlessSession::touchDown(Vec2 designPoint, int id) {
    Director* director = Director::getInstance();
    director->handleTouchDown(id, director->convertDesignToPixel(designPoint));
}

void HeadlessSession::touchMove(Vec2 designPoint, int id) {
    Director* director = Director::getInstance();
    director->handleTouchMove(id, director->convertDesignToPixel(designPoint));
}

void HeadlessSession::touchUp(Vec2 designPoint, int id) {
    Director* director = Director::getInstance();
    director->handleTouchUp(id, director->convertDesignToPixel(designPoint));
}

void HeadlessSession::touchCancel(int id) {
    Director::getInstance()->handleTouchCancel(id);
}

Image HeadlessSession::captureFrame() {
    Image image;
    if (!backend_) {
        return image;
    }
    Director::getInstance()->redraw();
    if (backend_->render->readPixels(image)) {
        // What a screen shows is opaque, whatever blending left in the alpha channel.
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
            image.pixels[i] = 255;
        }
    }
    return image;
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
