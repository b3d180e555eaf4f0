/*
 * Runs an application from a script of commands: it starts a session from the options, launches
 * the application and returns the script runner's result, or 1 when either start fails.
 */
#include "engine/runtime/HeadlessRunner.h"

#include <ostream>

#include "engine/runtime/Application.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/runtime/ScriptRunner.h"

namespace engine {

int runHeadless(Application& application, const HeadlessRunOptions& options, std::istream& script,
                std::ostream& out, std::ostream& err) {
    HeadlessSession session(
        {options.frameWidth, options.frameHeight, options.inWindow, options.makeRenderDevice});
    if (!session.isReady()) {
        err << "the headless engine did not start" << std::endl;
        return 1;
    }
    if (!application.applicationDidFinishLaunching()) {
        err << "the application did not finish launching" << std::endl;
        return 1;
    }
    ScriptRunner runner(session, out, err, &application);
    // Optional, and called before the script is read, so the added commands are there from its
    // first line.
    if (options.addCommands) {
        options.addCommands(runner);
    }
    return runner.run(script);
}

}  // namespace engine
