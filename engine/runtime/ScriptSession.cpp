/*
 * Carries a script's input and time to the director. Points are converted from design points to
 * pixels on the way, and seconds become a whole number of frames, each run through the subclass's
 * stepFrame. Nothing is stored here: the frame step and the picture both come from the director at
 * the moment of the call.
 */
#include "engine/runtime/ScriptSession.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/runtime/Director.h"

namespace engine {

double ScriptSession::frameStep() const {
    return Director::getInstance()->getAnimationInterval();
}

void ScriptSession::stepFrames(int count) {
    for (int i = 0; i < count; ++i) {
        stepFrame();
    }
}

// Rounds to the nearest frame: at 1/60 s a step, 0.5 s is 30 frames, 0.01 s (0.6 of a frame) is 1
// and 0.008 s (0.48) is none. The negated comparisons also turn NaN into 0 frames.
int ScriptSession::framesFor(double seconds, double step) {
    if (!(seconds > 0.0) || !(step > 0.0)) {
        return 0;
    }
    // Beyond the int range the count would wrap round to a short or negative one.
    const double frames = std::round(seconds / step);
    return frames < static_cast<double>(std::numeric_limits<int>::max())
               ? static_cast<int>(frames)
               : std::numeric_limits<int>::max();
}

void ScriptSession::advance(double seconds) {
    if (seconds > longestAdvanceSeconds) {
        log("Headless: an advance by %g s refused; at most %g s at a time", seconds,
            longestAdvanceSeconds);
        return;
    }
    stepFrames(framesFor(seconds, frameStep()));
}

void ScriptSession::touchDown(Vec2 designPoint, int id) {
    Director* director = Director::getInstance();
    director->handleTouchDown(id, director->convertDesignToPixel(designPoint));
}

void ScriptSession::touchMove(Vec2 designPoint, int id) {
    Director* director = Director::getInstance();
    director->handleTouchMove(id, director->convertDesignToPixel(designPoint));
}

void ScriptSession::touchUp(Vec2 designPoint, int id) {
    Director* director = Director::getInstance();
    director->handleTouchUp(id, director->convertDesignToPixel(designPoint));
}

void ScriptSession::touchCancel(int id) {
    Director::getInstance()->handleTouchCancel(id);
}

void ScriptSession::keyPress(const std::string& keyName) {
    Director::getInstance()->handleKeyPressed(keyName);
}

void ScriptSession::typeText(const std::string& utf8) {
    Director::getInstance()->handleTextInput(utf8);
}

Image ScriptSession::captureFrame(RenderDevice& device) {
    Image image;
    Director::getInstance()->redraw();
    // Pixels are read only after the redraw, and a failed read skips the loop. The loop starts at
    // 3 and steps by 4 to reach the alpha byte of each pixel.
    if (device.readPixels(image)) {
        // What a screen shows is opaque, whatever blending left in the alpha channel.
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
            image.pixels[i] = 255;
        }
    }
    return image;
}

}  // namespace engine
