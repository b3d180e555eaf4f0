#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/resources/Texture2D.h"

namespace engine {

// A named picture inside a texture: a pixel rectangle (origin top-left, as in the atlas
// file) and the pixels per design point of its atlas.
class SpriteFrame : public Ref {
  public:
    // Null (logged) for a missing texture, an empty rectangle or one outside the texture.
    static RefPtr<SpriteFrame> create(const RefPtr<Texture2D>& texture, const Rect& pixelRect,
                                      float scale, std::string name);
    // The whole texture, at the texture's own scale.
    static RefPtr<SpriteFrame> createWithTexture(const RefPtr<Texture2D>& texture,
                                                 std::string name);

    const RefPtr<Texture2D>& getTexture() const { return texture_; }
    const Rect& getRectInPixels() const { return pixelRect_; }
    float getScale() const { return scale_; }
    // Size in design points: the pixel size divided by the scale.
    Size getOriginalSize() const {
        return {pixelRect_.size.width / scale_, pixelRect_.size.height / scale_};
    }
    const std::string& getName() const { return name_; }

    SpriteFrame() = default;

  private:
    RefPtr<Texture2D> texture_;
    Rect pixelRect_;
    float scale_ = 1.0f;
    std::string name_;
};

}  // namespace engine
