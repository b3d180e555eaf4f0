#pragma once

#include <memory>
#include <string>

namespace engine {

// A GLES2 context with an off-screen drawable of a fixed size (an EGL pbuffer), current on the
// calling thread while it lives: what tests, the headless program and the benches draw the
// GLES2 device on where there is no window. On Mesa with no display it finds the software
// rasterizer through the surfaceless or the device platform, else the default display.
class EglOffscreenContext {
  public:
    // Null, with a log line saying why, when EGL or a GLES2 context cannot be had.
    static std::unique_ptr<EglOffscreenContext> create(int width, int height);
    ~EglOffscreenContext();
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Makes this context current again when another one was made current since.
    bool makeCurrent();
    // Ends the frame on the pbuffer (the picture stays readable).
    void swapBuffers();
    // The platform and the renderer found, for logs ("surfaceless, llvmpipe ...").
    const std::string& description() const { return description_; }

  private:
    EglOffscreenContext() = default;

    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string description_;
};

}  // namespace engine
