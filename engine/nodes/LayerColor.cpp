/*
 * Fills a rectangle with one colour: initWithColor splits the colour into node colour and opacity,
 * and draw joins them again after any cascading from the parent.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/runtime/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create(Color4B color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    RefPtr<LayerColor> layer = makeRef<LayerColor>();
    if (!layer->initWithColor(color, width, height)) {
        return nullptr;
    }
    return layer;
}

bool LayerColor::init() {
    Size size = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    // The qualified call matters: a plain init() would come back to LayerColor::init and recurse
    // without end. It runs first because it sets the window size, which the given width and height
    // then replace.
    if (!Layer::init()) {
        return false;
    }
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    const Size& size = getContentSize();
    renderer.addSolidQuad(blendMode_, transform, Rect(0.0f, 0.0f, size.width, size.height),
                          Color4B(drawnColor(), drawnOpacity()));
}

}  // namespace engine
