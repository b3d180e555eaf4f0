/*
 * Builds sprites from files, cached frame names, frames or textures, and draws them as one
 * textured quad. Each source that carries a picture is first turned into a sprite frame, and
 * setSpriteFrame is the one place that stores it, so frame and content size change together. The
 * setters ask the director for a redraw, and draw later reads the stored frame, flips and blend
 * mode. A failed load or lookup yields null from the factories and false from the name-based
 * setters.
 */
#include "engine/nodes/Sprite.h"

#include "engine/runtime/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace engine {

RefPtr<Sprite> Sprite::create() {
    return makeInitialized<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& fileName) {
    RefPtr<Texture2D> texture = Director::getInstance()->getTextureCache()->addImage(fileName);
    if (!texture) {
        log("Sprite: cannot make a sprite of picture '%s'", fileName.c_str());
        return nullptr;
    }
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(texture, fileName);
    return createWithSpriteFrame(frame);
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    RefPtr<SpriteFrame> frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: frame '%s' is not in the sprite-frame cache", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

// The frame is checked before the sprite is allocated, so a null frame gives no sprite here, while
// setSpriteFrame accepts null and empties an existing one.
RefPtr<Sprite> Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    if (!frame) {
        log("Sprite: no frame given");
        return nullptr;
    }
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    if (!sprite->initWithSpriteFrame(frame)) {
        return nullptr;
    }
    return sprite;
}

// The null test has to come first, because the texture is asked for its source path below.
RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture) {
    if (!texture) {
        log("Sprite: no texture given");
        return nullptr;
    }
    return createWithSpriteFrame(SpriteFrame::createWithTexture(texture, texture->getSourcePath()));
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// Runs init itself, so a sprite made with plain makeRef still gets its centred anchor before the
// frame sets its size.
bool Sprite::initWithSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    if (!init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

// Null is allowed: the content size drops to Size() and draw returns early until another frame is
// set.
void Sprite::setSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    frame_ = frame;
    Director::getInstance()->requestRedraw();
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    RefPtr<SpriteFrame> frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: frame '%s' is not in the sprite-frame cache", frameName.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

// A sprite without a frame matches no name, not even an empty one.
bool Sprite::isFrameDisplayed(const std::string& frameName) const {
    return frame_ && frame_->getName() == frameName;
}

void Sprite::setTexture(const RefPtr<Texture2D>& texture) {
    if (!texture) {
        setSpriteFrame(RefPtr<SpriteFrame>());
        return;
    }
    setSpriteFrame(SpriteFrame::createWithTexture(texture, texture->getSourcePath()));
}

bool Sprite::setTexture(const std::string& fileName) {
    RefPtr<Texture2D> texture = Director::getInstance()->getTextureCache()->addImage(fileName);
    if (!texture) {
        return false;
    }
    setSpriteFrame(SpriteFrame::createWithTexture(texture, fileName));
    return true;
}

void Sprite::setBlendMode(BlendMode mode) {
    blendMode_ = mode;
    Director::getInstance()->requestRedraw();
}

void Sprite::setFlippedX(bool flipped) {
    flippedX_ = flipped;
    Director::getInstance()->requestRedraw();
}

void Sprite::setFlippedY(bool flipped) {
    flippedY_ = flipped;
    Director::getInstance()->requestRedraw();
}

// The quad spans the content size in local points and the transform places it, while the texture
// coordinates come from the frame's pixel rectangle.
void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!frame_ || drawnOpacity() == 0) {
        return;
    }
    Texture2D* texture = frame_->getTexture().get();
    const Rect& pixels = frame_->getRectInPixels();
    const float textureWidth = static_cast<float>(texture->getPixelsWide());
    const float textureHeight = static_cast<float>(texture->getPixelsHigh());
    // Pixel edges become fractions of the texture: a frame from x = 64 to 96 in a texture 256 wide
    // gives u from 0.25 to 0.375.
    float u0 = pixels.getMinX() / textureWidth;
    float u1 = pixels.getMaxX() / textureWidth;
    // Atlas rectangles are measured from the top; the quad's top edge is the rectangle's top.
    float vTop = pixels.getMinY() / textureHeight;
    float vBottom = pixels.getMaxY() / textureHeight;
    // Flipping swaps texture coordinates only, so the quad keeps its place and the anchor is
    // unaffected.
    if (flippedX_) {
        std::swap(u0, u1);
    }
    if (flippedY_) {
        std::swap(vTop, vBottom);
    }
    const Size& size = getContentSize();
    renderer.addQuad(texture->handle(), blendMode_, transform,
                     Rect(0.0f, 0.0f, size.width, size.height), u0, vTop, u1, vBottom,
                     Color4B(drawnColor(), drawnOpacity()));
}

}  // namespace engine
