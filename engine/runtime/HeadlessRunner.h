#pragma once

#include <functional>
#include <iosfwd>
#include <memory>

namespace engine {

class Application;
class RenderDevice;
class ScriptRunner;

struct HeadlessRunOptions {
    int frameWidth = 640;
    int frameHeight = 1136;
    // In a real window (HeadlessSession::Options::inWindow).
    bool inWindow = false;
    // The device of the off-screen frames (HeadlessSession::Options::makeRenderDevice).
    std::function<std::unique_ptr<RenderDevice>(int width, int height)> makeRenderDevice = {};
    // Adds the program's own script commands.
    std::function<void(ScriptRunner&)> addCommands;
};

// Runs the application without a window: launches it, then follows the script (see
// ScriptRunner). Returns 0 at the end of the script, 1 when the engine or the application
// does not start, 2 for a bad script line.
int runHeadless(Application& application, const HeadlessRunOptions& options, std::istream& script,
                std::ostream& out, std::ostream& err);

}  // namespace engine
