#pragma once

#include "engine/render/BlendMode.h"
#include "engine/base/Color4B.h"
#include "engine/nodes/Layer.h"

namespace engine {

// A layer filled with one colour; the colour's alpha becomes the node's opacity.
class LayerColor : public Layer {
  public:
    // The size of the window.
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);

    bool init() override;
    bool initWithColor(Color4B color, float width, float height);
    void changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }
    void setBlendMode(BlendMode mode) { blendMode_ = mode; }
    BlendMode getBlendMode() const { return blendMode_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    BlendMode blendMode_ = BlendMode::normal;
};

}  // namespace engine
