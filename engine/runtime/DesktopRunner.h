#pragma once

#include <string>

namespace engine {

class Application;

struct DesktopOptions {
    std::string title = "Reversi";
    // Window size in screen points; shrunk to fit the screen, keeping its shape.
    int width = 640;
    int height = 1136;
};

// Runs the application in a resizable, high-DPI aware window with real sound. Mouse (left
// button) and touch-screen fingers are touches. A frame is drawn only while something changes
// (running actions, scheduled work, a scene change, input, a window change); otherwise the
// loop sleeps until the next event; a frame redraws only where its picture changed. The window
// draws with the graphics card, or, where OpenGL is only a rasterizer on the processor, with
// SDL's software renderer straight into the window's picture. Minimising the window sends the
// application to the background, restoring it brings it back. Returns 0 when the window is closed
// or the program ends the director, 1 when the window cannot be made or the application does not
// start.
int runDesktop(Application& application, const DesktopOptions& options);

// Safe from any thread: a window loop asleep for want of change wakes and draws a frame (whose
// frame-start hook then takes what the other thread handed over). Does nothing without one.
void wakeDesktopLoop();

}  // namespace engine
