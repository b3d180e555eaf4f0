#pragma once

namespace engine {

// What the program tells the engine about itself; the running loop calls it.
class Application {
  public:
    virtual ~Application() = default;
    // The engine is up (window or off-screen surface, caches, sound): set the design
    // resolution and run the first scene. False ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised (or the host went to the background).
    virtual void applicationDidEnterBackground() = 0;
    // It comes back.
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
