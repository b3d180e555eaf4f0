#pragma once

#include "engine/nodes/Node.h"

namespace engine {

// A full-window container inside a scene (content size = the window size in design points);
// its position is its bottom-left corner and it scales and turns about its centre.
class Layer : public Node {
  public:
    static RefPtr<Layer> create();
    bool init() override;
};

}  // namespace engine
