// CPU used by the desktop loop while the screen is idle, against the same window redrawn
// every frame. Run under a display (see idle_cpu_under_xvfb.sh). Phases: the first seconds
// redraw every frame (a node with a per-frame update), then nothing changes; a watcher thread
// reads the process's CPU time in both phases and closes the window at the end.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/nodes/DrawNode.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/DesktopRunner.h"
#include "engine/runtime/Director.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double busySeconds = 6.0;
constexpr double idleSeconds = 10.0;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Turns a little every frame for a while, then stops asking for frames.
class Spinner : public engine::DrawNode {
  public:
    static engine::RefPtr<Spinner> create() { return engine::makeInitialized<Spinner>(); }
    void update(float) override {
        setRotation(getRotation() + 3.0f);
        if (std::chrono::duration<double>(Clock::now() - started_).count() > busySeconds) {
            unscheduleUpdate();
            engine::Director::getInstance()->setRedrawsOnlyChanges(true);
        }
    }

  private:
    Clock::time_point started_ = Clock::now();
};

class IdleScreen : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(640, 1136);
        // The baseline phase redraws the whole window every frame, not only the spinner.
        director->setRedrawsOnlyChanges(false);
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(30, 90, 40, 255)));
        engine::RefPtr<Spinner> spinner = Spinner::create();
        spinner->drawSolidRect({-100, -10}, {100, 10}, engine::Color4B(255, 255, 255, 255));
        spinner->setPosition(320, 568);
        spinner->scheduleUpdate();
        scene->addChild(spinner);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        engine::Director::getInstance()->startAnimation();
    }
};

}  // namespace

int main() {
    double busyShare = 0.0;
    double idleShare = 0.0;
    std::thread watcher([&] {
        auto start = Clock::now();
        auto at = [&](double seconds) {
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(seconds)));
        };
        at(1.0);
        double busyStart = cpuSeconds();
        at(busySeconds - 0.5);
        busyShare = (cpuSeconds() - busyStart) / (busySeconds - 1.5);
        at(busySeconds + 1.0);
        double idleStart = cpuSeconds();
        at(busySeconds + 1.0 + idleSeconds);
        idleShare = (cpuSeconds() - idleStart) / idleSeconds;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    IdleScreen app;
    int status = engine::runDesktop(app, {"idle screen", 640, 1136});
    watcher.join();
    if (status != 0) {
        std::fprintf(stderr, "the desktop loop did not start\n");
        return status;
    }
    std::printf("redrawing every frame: %.2f %% of one core\n", busyShare * 100.0);
    std::printf("idle screen over %.0f s: %.3f %% of one core (goal: under 1 %%), ratio %.4f\n",
                idleSeconds, idleShare * 100.0, busyShare > 0.0 ? idleShare / busyShare : 0.0);
    return 0;
}
