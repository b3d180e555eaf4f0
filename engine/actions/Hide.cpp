/*
 * Hides the target whenever update runs; the progress is ignored, because there is nothing to
 * blend.
 */
#include "engine/actions/Hide.h"

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<Hide> Hide::create() {
    return makeRef<Hide>();
}

RefPtr<Action> Hide::clone() const {
    return withTag(create());
}

void Hide::update(float) {
    if (Node* node = getTarget()) {
        node->setVisible(false);
    }
}

}  // namespace engine
