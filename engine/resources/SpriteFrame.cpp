/*
 * Builds sprite frames, checking their input first so that a finished frame has a texture, a
 * rectangle inside it and a scale above 0. createWithTexture measures the whole texture and hands
 * over to create, which holds the checks and fills the private fields. A bad texture or rectangle
 * gives null, while a bad scale is replaced and the frame is still made.
 */
#include "engine/resources/SpriteFrame.h"

#include "engine/base/Log.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture2D>& texture, const Rect& pixelRect,
                                        float scale, std::string name) {
    if (!texture) {
        log("SpriteFrame: frame '%s' has no texture", name.c_str());
        return nullptr;
    }
    const float width = static_cast<float>(texture->getPixelsWide());
    const float height = static_cast<float>(texture->getPixelsHigh());
    // The negated tests also refuse a NaN width or height. Touching the edge is allowed: in a
    // texture 64 wide, x 40 with width 24 ends at 64 and passes, width 25 does not.
    if (!(pixelRect.size.width > 0.0f) || !(pixelRect.size.height > 0.0f) ||
        pixelRect.origin.x < 0.0f || pixelRect.origin.y < 0.0f || pixelRect.getMaxX() > width ||
        pixelRect.getMaxY() > height) {
        log("SpriteFrame: frame '%s' (%g, %g, %g x %g) does not lie inside its %g x %g texture",
            name.c_str(), static_cast<double>(pixelRect.origin.x),
            static_cast<double>(pixelRect.origin.y), static_cast<double>(pixelRect.size.width),
            static_cast<double>(pixelRect.size.height), static_cast<double>(width),
            static_cast<double>(height));
        return nullptr;
    }
    // getOriginalSize divides by the scale, so 0, negative values and NaN must not reach the
    // frame.
    if (!(scale > 0.0f)) {
        log("SpriteFrame: frame '%s' has scale %g; 1 is used", name.c_str(),
            static_cast<double>(scale));
        scale = 1.0f;
    }
    RefPtr<SpriteFrame> frame = makeRef<SpriteFrame>();
    frame->texture_ = texture;
    frame->pixelRect_ = pixelRect;
    frame->scale_ = scale;
    frame->name_ = std::move(name);
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(const RefPtr<Texture2D>& texture,
                                                   std::string name) {
    // create has the same test, but the texture is already dereferenced for its size while the
    // arguments are built.
    if (!texture) {
        log("SpriteFrame: frame '%s' has no texture", name.c_str());
        return nullptr;
    }
    return create(texture,
                  Rect(0.0f, 0.0f, texture->getContentSizeInPixels().width,
                       texture->getContentSizeInPixels().height),
                  texture->getScale(), std::move(name));
}

}  // namespace engine
