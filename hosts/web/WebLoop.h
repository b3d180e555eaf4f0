#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Vec2.h"

namespace engine {
class Application;
}

// The game's loop in a browser tab, called on every animation frame of the page
// (requestAnimationFrame): a frame is drawn only when something changed or moves, as in the
// desktop loop; the canvas's pixel size is read every time, and a new size redraws the whole
// frame. The page's pointer events arrive as the one finger, its visibility as background
// and foreground.
class WebLoop {
  public:
    // Gives the drawing surface its new pixel size.
    using Resize = std::function<void(int width, int height)>;

    enum class Pointer { down, move, up, cancel };

    WebLoop(engine::Application& application, Resize resize, int width, int height);

    // One animation frame of the page at `nowSeconds`, the canvas now `width` × `height`
    // pixels. True when a frame was drawn.
    bool animationFrame(double nowSeconds, int width, int height);

    // The finger, in canvas pixels (origin top-left). The page passes only the first pointer
    // down until it is lifted; a pointer that begins outside the design area goes nowhere.
    void pointer(Pointer kind, engine::Vec2 pixel);

    // The page was hidden (background) or shown again (foreground).
    void visibility(bool visible);

    // Something waits for the next frame's start (a match server's answer to hand over).
    void wake();

    // The browser took the canvas's WebGL context away: nothing is drawn until it is back.
    void contextLost();
    // The context is back and the host has put a new drawing device on it: every picture is
    // loaded again when next drawn, and the next frame draws the whole screen.
    void contextRestored();

    // Frames drawn so far, by the loop and by scripts (countScriptFrame).
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    void countScriptFrame() { ++framesDrawn_; }

    // The first frame drawn by this loop.
    std::function<void()> onFirstFrame;

  private:
    engine::Application& application_;
    Resize resize_;
    int width_;
    int height_;
    bool dirty_ = true;
    bool woken_ = false;
    bool wokeFromIdle_ = true;
    bool background_ = false;
    bool contextLost_ = false;
    double lastFrame_ = 0.0;
    std::uint64_t framesDrawn_ = 0;
    int nextTouchId_ = 1;
    int touchId_ = 0;
};
