/*
 * Draws the collected frame, redrawing only the regions that differ from the previous one when
 * that picture is still there. show picks where the picture is kept (the screen, an off-screen
 * target from targetFor, or nowhere), draws all or part of the frame there, copies a target to the
 * screen and presents. It then keeps the frame's draw list, size and viewport for the next
 * comparison. The kept list must describe exactly the kept pixels, so whatever loses the picture
 * also clears kept_ or forces a whole draw.
 */
#include "engine/render/RetainedFrame.h"

#include <utility>

#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Widened before multiplying: 50000 by 50000 is 2.5 billion, more than a 32-bit int holds.
long long areaOf(const PixelRect& rect) {
    return static_cast<long long>(rect.width) * rect.height;
}
// Black on the bars around the design area.
void clearAround(RenderDevice& device, const PixelRect& area, int width, int height) {
    const Color4B black(0, 0, 0, 255);
    // The top and bottom bars span the full width and the side bars only the area's height, so
    // they do not overlap. An 800x600 output with an area of 600x600 at x = 100 gets two side bars
    // 100 wide; the other two have height 0 and are skipped.
    const PixelRect bars[4] = {
        {0, 0, width, area.y},
        {0, area.y + area.height, width, height - area.y - area.height},
        {0, area.y, area.x, area.height},
        {area.x + area.width, area.y, width - area.x - area.width, area.height}};
    for (const PixelRect& bar : bars) {
        if (bar.width > 0 && bar.height > 0) {
            device.fillRect(static_cast<float>(bar.x), static_cast<float>(bar.y),
                            static_cast<float>(bar.width), static_cast<float>(bar.height), black,
                            BlendMode::normal);
        }
    }
}

}  // namespace

// Returns the target for this output size, making it anew when the size changed, or 0 when there
// is none. A refused size is not asked for again while it stays the last one refused.
RenderDevice::TextureHandle RetainedFrame::targetFor(RenderDevice& device, int width, int height) {
    if (target_ != 0 && (targetWidth_ != width || targetHeight_ != height)) {
        device.destroyTexture(target_);
        target_ = 0;
    }
    if (target_ == 0 && !(refusedWidth_ == width && refusedHeight_ == height)) {
        target_ = device.createTargetTexture(width, height);
        targetWidth_ = width;
        targetHeight_ = height;
        // A new target holds no earlier picture, so the coming frame must be drawn whole.
        kept_ = false;
        if (target_ == 0) {
            // Asked once per size: the device said why in the log.
            refusedWidth_ = width;
            refusedHeight_ = height;
        }
    }
    return target_;
}

void RetainedFrame::show(Renderer& renderer, const PixelRect& viewport, bool whole) {
    RenderDevice& device = renderer.device();
    DrawList& frame = renderer.collected();
    const int width = device.outputWidth();
    const int height = device.outputHeight();
    const bool onScreen = device.keepsScreenBetweenFrames();
    RenderDevice::TextureHandle target = onScreen ? 0 : targetFor(device, width, height);
    if (target != 0 && !device.setTarget(target)) {
        // No target to keep the picture in: every frame is drawn whole, straight on screen.
        device.destroyTexture(target);
        // Both copies of the handle are cleared, so that the destroyed texture is neither drawn
        // below nor returned by the next targetFor.
        target = target_ = 0;
        refusedWidth_ = width;
        refusedHeight_ = height;
    }
    const bool keeps = onScreen || target != 0;
    // The changed regions are worked out against the last list, which only matches the kept pixels
    // if the output size and the viewport are the same as then.
    const bool sameFrame = kept_ && width == width_ && height == height_ &&
                           viewport.x == viewport_.x && viewport.y == viewport_.y &&
                           viewport.width == viewport_.width && viewport.height == viewport_.height;
    std::uint64_t calls = 0;
    if (whole || !keeps || !sameFrame) {
        device.setClip(nullptr);
        if (frame.startsWithOpaqueFillOver(viewport)) {
            // The scene covers its area itself: only the bars around it are cleared.
            clearAround(device, viewport, width, height);
        } else {
            device.clear(Color4B(0, 0, 0, 255));
        }
        // Set only after the bars are painted, since they lie outside the viewport and this clip
        // would cut them off.
        device.setClip(&viewport);
        calls += frame.draw(device);
        lastDrawnPixels_ = areaOf(viewport);
    } else {
        lastDrawnPixels_ = 0;
        // Pixels outside these regions stay as the last frame left them. With no region nothing is
        // drawn, and lastDrawnPixels_ stays 0.
        for (const PixelRect& region : frame.changedRegions(last_, viewport, device)) {
            // Drawn afresh from the black under the scene, exactly as a whole frame is.
            device.setClip(&region);
            if (!frame.startsWithOpaqueFillOver(region)) {
                device.fillRect(static_cast<float>(region.x), static_cast<float>(region.y),
                                static_cast<float>(region.width), static_cast<float>(region.height),
                                Color4B(0, 0, 0, 255), BlendMode::normal);
                ++calls;
            }
            calls += frame.draw(device, &region);
            lastDrawnPixels_ += areaOf(region);
        }
    }
    // The picture is finished in the target; now it goes to the screen as one quad over the whole
    // output. White vertices leave its colours as they are, and v runs from 0 at the top because
    // output y points down.
    if (target != 0) {
        device.setTarget(0);
        device.setClip(nullptr);
        device.clear(Color4B(0, 0, 0, 255));
        const auto w = static_cast<float>(width);
        const auto h = static_cast<float>(height);
        const Color4B white(255, 255, 255, 255);
        const DeviceVertex corners[4] = {{0.0f, 0.0f, white, 0.0f, 0.0f},
                                         {w, 0.0f, white, 1.0f, 0.0f},
                                         {0.0f, h, white, 0.0f, 1.0f},
                                         {w, h, white, 1.0f, 1.0f}};
        const int indices[6] = {0, 1, 2, 2, 1, 3};
        device.drawTriangles(target, BlendMode::normal, corners, 4, indices, 6);
        ++calls;
    }
    device.setClip(nullptr);
    device.present();
    renderer.countDeviceCalls(calls);
    // `frame` refers to the renderer's own list: the swap keeps this frame's content in last_, and
    // the clear leaves the renderer empty to collect the next one.
    std::swap(last_, frame);
    frame.clear();
    // False when the picture could be kept nowhere, which makes the next frame a whole one too.
    kept_ = keeps;
    width_ = width;
    height_ = height;
    viewport_ = viewport;
}

// Needs the device that made the target. A refused size stays remembered; the next show draws a
// whole frame, as kept_ is false.
void RetainedFrame::release(RenderDevice& device) {
    if (target_ != 0) {
        device.destroyTexture(target_);
        target_ = 0;
    }
    last_.clear();
    kept_ = false;
}

}  // namespace engine
