#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Renderer;

// The picture of the last frame, kept so that the next one redraws only where it differs:
// on the screen itself when the device keeps it between frames, otherwise in an off-screen
// target of the screen's size that is copied to the screen every frame (a window's back
// buffer holds nothing defined after it was shown).
class RetainedFrame {
  public:
    // Draws what `renderer` collected for this frame (the scene, clipped to `viewport`, with
    // black around it) and shows it. `whole`: draw all of it, whatever was kept.
    void show(Renderer& renderer, const PixelRect& viewport, bool whole);
    // Forgets the kept picture and gives back its target.
    void release(RenderDevice& device);
    // Pixels drawn by the last show, bars and copies to the screen not counted.
    long long lastDrawnPixels() const { return lastDrawnPixels_; }

  private:
    RenderDevice::TextureHandle targetFor(RenderDevice& device, int width, int height);

    DrawList last_;
    bool kept_ = false;
    int width_ = 0;
    int height_ = 0;
    PixelRect viewport_;
    RenderDevice::TextureHandle target_ = 0;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    int refusedWidth_ = 0;
    int refusedHeight_ = 0;
    long long lastDrawnPixels_ = 0;
};

}  // namespace engine
