/*
 * Init copies the window size into a centre-pivoted node whose position still means its
 * bottom-left corner.
 */
#include "engine/nodes/Layer.h"

#include "engine/runtime/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    return makeInitialized<Layer>();
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
