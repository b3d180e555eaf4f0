#pragma once

#include <string>

#include "engine/render/BlendMode.h"
#include "engine/nodes/Node.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture2D.h"

namespace engine {

// A picture: a sprite frame (from an atlas or a whole picture file), tinted by its colour and
// faded by its opacity. Anchor at the centre; its content size is the frame's size in points.
class Sprite : public Node {
  public:
    // An empty sprite that draws nothing until it gets a frame.
    static RefPtr<Sprite> create();
    // The whole picture of a file (found through FileUtils). Null when it cannot be loaded.
    static RefPtr<Sprite> create(const std::string& fileName);
    // A frame of the sprite-frame cache. Null (logged) when there is none of that name.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture);

    bool init() override;
    bool initWithSpriteFrame(const RefPtr<SpriteFrame>& frame);

    // Shows another frame; the content size follows it.
    void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // False (logged, picture unchanged) when the cache has no frame of that name.
    bool setSpriteFrame(const std::string& frameName);
    const RefPtr<SpriteFrame>& getSpriteFrame() const { return frame_; }
    // Whether the sprite shows exactly this frame, or a frame of this name.
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
    bool isFrameDisplayed(const std::string& frameName) const;

    // Shows a whole picture (a texture of the texture cache, or one made from pixels).
    void setTexture(const RefPtr<Texture2D>& texture);
    // False (logged, picture unchanged) when the file cannot be loaded.
    bool setTexture(const std::string& fileName);
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture().get() : nullptr; }

    void setBlendMode(BlendMode mode);
    BlendMode getBlendMode() const { return blendMode_; }

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    RefPtr<SpriteFrame> frame_;
    BlendMode blendMode_ = BlendMode::normal;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
