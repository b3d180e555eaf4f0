#pragma once

#include <functional>
#include <string>

#include "engine/runtime/ScriptSession.h"

namespace engine {
struct Backend;
}

// Script lines run in the live page (window.reversi.run): each frame a line asks for is
// drawn at once with the fixed frame step, between the page's own frames, and counted with
// them; screenshots go to the page's in-memory files.
class WebScriptSession final : public engine::ScriptSession {
  public:
    WebScriptSession(engine::Backend& backend, std::function<void()> countFrame);

    void stepFrame() override;
    bool saveScreenshot(const std::string& path, std::string& error) override;

  private:
    engine::Backend& backend_;
    std::function<void()> countFrame_;
};
