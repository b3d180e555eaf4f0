/*
 * Builds a scene whose size is read from the director once, in init, with a centred anchor.
 */
#include "engine/nodes/Scene.h"

#include "engine/runtime/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return makeInitialized<Scene>();
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
