#pragma once

#include "engine/nodes/Node.h"

namespace engine {

// The root of what is shown. It covers the window (content size = the window size in design
// points); its position is its bottom-left corner and it scales about its centre.
class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    bool init() override;
};

}  // namespace engine
