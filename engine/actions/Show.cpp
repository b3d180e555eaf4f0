/*
 * Makes the target visible whenever update runs; the progress is ignored, because there is nothing
 * to blend.
 */
#include "engine/actions/Show.h"

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<Show> Show::create() {
    return makeRef<Show>();
}

RefPtr<Action> Show::clone() const {
    return withTag(create());
}

void Show::update(float) {
    if (Node* node = getTarget()) {
        node->setVisible(true);
    }
}

}  // namespace engine
