#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Image.h"

namespace engine {

// A picture uploaded to the render device. A texture loaded from a file comes back by itself
// when a new backend is installed (a new window), or when it is drawn after unload(); one made
// from pixels does not.
class Texture2D : public Ref {
  public:
    // Null (logged) when no backend is installed or the device refuses the picture. `scale` is
    // the picture's pixels per design point (that of its picture set).
    static RefPtr<Texture2D> createWithImage(const Image& image, std::string sourcePath = {},
                                             float scale = 1.0f);
    // The same for a picture not needed afterwards (left empty; see
    // RenderDevice::createTextureFrom). `madeAhead`: a texture of the picture's size the
    // device reserved for it (RenderDevice::reserveTexture), filled instead of a new one made;
    // it is the texture's from then on, or destroyed when it cannot take the picture.
    static RefPtr<Texture2D> createWithImage(Image&& image, std::string sourcePath = {},
                                             float scale = 1.0f,
                                             RenderDevice::TextureHandle madeAhead = 0);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    const std::string& getSourcePath() const { return sourcePath_; }
    // Pixels per design point: a picture of the 2x set measures half its pixels in points.
    float getScale() const { return scale_; }

    // The device handle for drawing; 0 when the texture cannot be drawn any more.
    RenderDevice::TextureHandle handle();

    // Gives the device's copy of a picture loaded from a file back (the object, its size and
    // the frames cut from it stay); it is loaded again when next drawn. No effect on a
    // texture made from pixels, which could not come back.
    void unload();
    bool isUnloaded() const { return unloaded_; }

    Texture2D() = default;

  protected:
    ~Texture2D() override;

  private:
    template <typename Picture>
    static RefPtr<Texture2D> upload(Picture&& image, std::string sourcePath, float scale,
                                    RenderDevice::TextureHandle madeAhead);
    void releaseHandle();

    RenderDevice::TextureHandle handle_ = 0;
    std::uint64_t generation_ = 0;
    bool unloaded_ = false;
    int width_ = 0;
    int height_ = 0;
    float scale_ = 1.0f;
    std::string sourcePath_;
};

}  // namespace engine
