#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/render/BlendMode.h"
#include "engine/base/Color4B.h"
#include "engine/render/DrawList.h"
#include "engine/base/Rect.h"
#include "engine/render/RenderDevice.h"
#include "engine/base/Vec2.h"

namespace engine {

// Collects the triangles of one frame into a draw list and hands them to the device in as few
// calls as the changes of texture and blending allow. Transforms map node space to output
// pixels.
class Renderer {
  public:
    explicit Renderer(RenderDevice& device) : device_(device) {}

    // A textured rectangle; (u0, vTop) is the texture point of the rectangle's top-left corner.
    void addQuad(RenderDevice::TextureHandle texture, BlendMode blend,
                 const AffineTransform& transform, const Rect& rect, float u0, float vTop, float u1,
                 float vBottom, Color4B color);
    // An untextured rectangle.
    void addSolidQuad(BlendMode blend, const AffineTransform& transform, const Rect& rect,
                      Color4B color);
    // Untextured triangles, three points each.
    void addSolidTriangles(BlendMode blend, const AffineTransform& transform, const Vec2* points,
                           std::size_t pointCount, Color4B color);
    // Untextured triangles with a colour per point, three points each.
    void addColoredTriangles(BlendMode blend, const AffineTransform& transform, const Vec2* points,
                             const Color4B* colors, std::size_t pointCount);
    // Sends everything collected so far to the device.
    void flush();
    // What was collected since the last flush; drawing it is the caller's.
    DrawList& collected() { return list_; }
    void countDeviceCalls(std::uint64_t calls) { deviceCalls_ += calls; }

    RenderDevice& device() { return device_; }
    std::uint64_t deviceCalls() const { return deviceCalls_; }

  private:
    // The points (and their indices) of one primitive, made in place between calls.
    void addPoints(BlendMode blend, const AffineTransform& transform, const Vec2* points,
                   const Color4B* colors, Color4B color, std::size_t pointCount);

    RenderDevice& device_;
    DrawList list_;
    std::vector<DeviceVertex> vertices_;
    std::vector<int> indices_;
    std::uint64_t deviceCalls_ = 0;
};

}  // namespace engine
