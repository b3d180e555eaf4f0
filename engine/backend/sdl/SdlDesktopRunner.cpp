/*
 * Runs an application in a window until the director is ending. runDesktop installs the window
 * backend and text entry, launches the application and loops: DesktopEvents turns SDL's events
 * into director and application calls and reports whether the picture may have changed. A frame is
 * drawn while the director animates or after such an event; otherwise the loop sleeps in SDL, and
 * wakeDesktopLoop ends that sleep by pushing an event of its own type. One FramePacer serves both
 * the loop and the render device, so work and presenting keep the same beat.
 */
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/backend/sdl/SdlBackendFactory.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/base/Log.h"
#include "engine/input/KeyNames.h"
#include "engine/input/TextInput.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Backend.h"
#include "engine/runtime/DesktopRunner.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/FramePacer.h"

namespace engine {

namespace {

// The event that wakeDesktopLoop sends; 0 while no window loop runs.
std::atomic<Uint32> wakeEventType{0};

// Ticks divided by ticks per second: 30,000,000 ticks at 10,000,000 a second give 3.0. The
// counter's starting point is arbitrary, so only differences between two readings mean anything.
double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Text entry through SDL: its input method while a field takes the keyboard, and the system's
// clipboard.
class SdlTextInput : public TextInputBackend {
  public:
    void start() override { SDL_StartTextInput(); }
    void stop() override { SDL_StopTextInput(); }
    bool setClipboardText(const std::string& text) override {
        if (SDL_SetClipboardText(text.c_str()) != 0) {
            log("Desktop: the clipboard refused the text: %s", SDL_GetError());
            return false;
        }
        return true;
    }
};

// Turns SDL's input and window events into touches and application calls.
class DesktopEvents {
  public:
    DesktopEvents(Application& application, SDL_Window* window, SDL_Renderer* renderer)
        : application_(application), window_(window), renderer_(renderer) {}

    // True when the event may change what is shown.
    bool handle(const SDL_Event& event) {
        Director* director = Director::getInstance();
        // A type of 0 means that none is registered, so it must not match. A wake counts as a
        // change: one frame is drawn even when nothing animates.
        if (event.type != 0 && event.type == wakeEventType.load()) {
            return true;
        }
        switch (event.type) {
            case SDL_QUIT:
                director->end();
                return false;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also makes mouse events out of touches and marks them with this id. The
                // finger cases handle those touches already; without the test one finger would
                // press twice.
                if (event.button.which == SDL_TOUCH_MOUSEID ||
                    event.button.button != SDL_BUTTON_LEFT) {
                    return false;
                }
                mouseDown_ = true;
                director->handleTouchDown(mouseTouchId,
                                          windowToPixels(event.button.x, event.button.y));
                return true;
            case SDL_MOUSEMOTION:
                // Moves without a press are dropped, so a hovering mouse causes no redraw.
                if (!mouseDown_ || event.motion.which == SDL_TOUCH_MOUSEID) {
                    return false;
                }
                director->handleTouchMove(mouseTouchId,
                                          windowToPixels(event.motion.x, event.motion.y));
                return true;
            case SDL_MOUSEBUTTONUP:
                // A release counts only after a press seen here. Once a lost focus has cancelled
                // the press, the late release is ignored.
                if (!mouseDown_ || event.button.which == SDL_TOUCH_MOUSEID ||
                    event.button.button != SDL_BUTTON_LEFT) {
                    return false;
                }
                mouseDown_ = false;
                director->handleTouchUp(mouseTouchId,
                                        windowToPixels(event.button.x, event.button.y));
                return true;
            case SDL_FINGERDOWN:
                director->handleTouchDown(fingerId(event.tfinger.fingerId, true),
                                          fingerToPixels(event.tfinger.x, event.tfinger.y));
                return true;
            case SDL_FINGERMOTION:
                // Fingers forgotten when the focus was lost stay silent until they touch down
                // again.
                if (fingers_.count(event.tfinger.fingerId) == 0) {
                    return false;
                }
                director->handleTouchMove(fingerId(event.tfinger.fingerId, false),
                                          fingerToPixels(event.tfinger.x, event.tfinger.y));
                return true;
            case SDL_FINGERUP: {
                if (fingers_.count(event.tfinger.fingerId) == 0) {
                    return false;
                }
                // Read before the erase: fingerId would hand out a fresh number for a finger no
                // longer in the map, and the release would not match its press.
                int id = fingerId(event.tfinger.fingerId, false);
                fingers_.erase(event.tfinger.fingerId);
                director->handleTouchUp(id, fingerToPixels(event.tfinger.x, event.tfinger.y));
                return true;
            }
            case SDL_KEYDOWN: {
                // Held keys repeat only where repeating means something: moving a cursor.
                const SDL_Keycode code = event.key.keysym.sym;
                const bool arrow =
                    code == SDLK_LEFT || code == SDLK_RIGHT || code == SDLK_UP || code == SDLK_DOWN;
                if (event.key.repeat != 0 && !arrow) {
                    return false;
                }
                const std::optional<std::string> name = key_names::canonical(SDL_GetKeyName(code));
                // Keys without a canonical name are dropped and cause no redraw.
                if (!name) {
                    return false;
                }
                director->handleKeyPressed(*name);
                return true;
            }
            case SDL_TEXTINPUT:
                director->handleTextInput(event.text.text);
                return true;
            case SDL_APP_WILLENTERBACKGROUND:
                enterBackground();
                return false;
            case SDL_APP_DIDENTERFOREGROUND:
                enterForeground();
                return true;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        enterBackground();
                        return false;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        director->requestWholeRedraw();
                        enterForeground();
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A press that the window will never see end.
                        if (mouseDown_ || !fingers_.empty()) {
                            // Both records are emptied before the touches are cancelled, so moves
                            // and releases that still arrive for these presses find nothing to
                            // match.
                            mouseDown_ = false;
                            fingers_.clear();
                            director->cancelAllTouches();
                        }
                        return true;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        // The window's picture may be new and empty.
                        director->requestWholeRedraw();
                        return true;
                    default:
                        return false;
                }
            default:
                return false;
        }
    }

  private:
    static constexpr int mouseTouchId = 0;

    // The flag pairs the two calls: minimising and the system's own background event may both
    // arrive, yet the application hears of it once, and a window merely shown does not announce a
    // return that had no leaving.
    void enterBackground() {
        if (!background_) {
            background_ = true;
            application_.applicationDidEnterBackground();
        }
    }
    void enterForeground() {
        if (background_) {
            background_ = false;
            application_.applicationWillEnterForeground();
        }
    }

    // SDL reports the mouse in window units, which on a high-density screen are larger than
    // pixels. The half moves the point to the middle of its unit: in a window 800 wide with an
    // output of 1600, x = 100 becomes 100.5 * 2 = 201.
    Vec2 windowToPixels(int x, int y) const {
        int windowWidth = 1;
        int windowHeight = 1;
        int outputWidth = 1;
        int outputHeight = 1;
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
        float sx = windowWidth > 0
                       ? static_cast<float>(outputWidth) / static_cast<float>(windowWidth)
                       : 1.0f;
        float sy = windowHeight > 0
                       ? static_cast<float>(outputHeight) / static_cast<float>(windowHeight)
                       : 1.0f;
        return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy};
    }

    // SDL gives finger positions as fractions of the window, so the output size alone scales them:
    // 0.25 of 1600 pixels is 400.
    Vec2 fingerToPixels(float x, float y) const {
        int outputWidth = 1;
        int outputHeight = 1;
        SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
        return {x * static_cast<float>(outputWidth), y * static_cast<float>(outputHeight)};
    }

    // Numbers start at 1 and go up with each touch, which keeps them apart from the mouse's 0. A
    // touch-down passes isNew to take a new number even if SDL reuses a finger's id: a finger that
    // lifts and lands again is 1, then 2.
    int fingerId(SDL_FingerID finger, bool isNew) {
        if (isNew || fingers_.count(finger) == 0) {
            fingers_[finger] = nextFingerTouchId_++;
        }
        return fingers_[finger];
    }

    // None of these is owned. All three must outlive this object; in runDesktop it is declared
    // after the backend and so goes first.
    Application& application_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool mouseDown_ = false;
    bool background_ = false;
    std::map<SDL_FingerID, int> fingers_;
    int nextFingerTouchId_ = 1;
};

}  // namespace

int runDesktop(Application& application, const DesktopOptions& options) {
    // The engine holds one backend at a time, so a second loop would replace the one in use.
    if (Engine::backend() != nullptr) {
        log("Desktop: another loop is running");
        return 1;
    }
    std::unique_ptr<Backend> backend = createSdlWindowBackend(options);
    if (!backend) {
        return 1;
    }
    // Unchecked: it relies on createSdlWindowBackend filling render with an SdlRenderDevice.
    // Another device type there would make this cast undefined behaviour.
    auto* device = static_cast<SdlRenderDevice*>(backend->render.get());
    SDL_Window* window = SDL_RenderGetWindow(device->renderer());
    // Both backends are installed before the launch, so they are in place while the application
    // sets itself up. The engine gets a plain pointer; the object stays owned here.
    Engine::installBackend(backend.get());
    SdlTextInput textInput;
    TextInput::installBackend(&textInput);
    Director* director = Director::getInstance();
    if (!application.applicationDidFinishLaunching()) {
        log("Desktop: the application did not finish launching");
        // The installed pointers lead to locals of this function, so each way out after the
        // installation must take them back first.
        TextInput::installBackend(nullptr);
        Engine::installBackend(nullptr);
        return 1;
    }
    DesktopEvents events(application, window, device->renderer());
    // A type from an earlier run is kept and used again. When SDL has none left, it stays 0 and
    // wakeDesktopLoop does nothing.
    if (wakeEventType.load() == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        wakeEventType.store(type != static_cast<Uint32>(-1) ? type : 0);
    }

    // Frames reach the window on an even beat, as on a display locked to its refresh.
    FramePacer pacer(secondsNow, [](double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    });
    device->setPresentPacer(&pacer);
    // Starts true so that the first frame is drawn even if nothing animates.
    bool dirty = true;
    SDL_Event event;
    while (!director->isEnding()) {
        const bool animating = !director->isAnimationStopped() && director->needsFrames();
        if (!animating && !dirty) {
            // Nothing changes on screen: sleep until something happens.
            if (SDL_WaitEvent(&event) != 0) {
                dirty |= events.handle(event);
            }
            // Called only after this open-ended sleep, not after the timed waits below, which
            // belong to the beat.
            pacer.rest();
            while (SDL_PollEvent(&event) != 0) {
                dirty |= events.handle(event);
            }
            // Back to the top with the new state: an event that changed nothing leads to sleep
            // again without a frame, and one that ended the director leaves the loop.
            continue;
        }
        const double interval = director->getAnimationInterval();
        if (const double wait = pacer.secondsUntilWork(interval); wait > 0.0) {
            // Rounded up to whole milliseconds: 0.0042 s waits 5 ms. Rounded down, a rest of 0.3
            // ms would become 0 and the loop would spin until the frame was due. Waiting on events
            // rather than sleeping lets input be handled at once.
            int waitMs = static_cast<int>(std::ceil(wait * 1000.0));
            if (SDL_WaitEventTimeout(&event, std::max(1, waitMs)) != 0) {
                dirty |= events.handle(event);
                while (SDL_PollEvent(&event) != 0) {
                    dirty |= events.handle(event);
                }
            }
            // The wait is worked out anew, since an event may have changed the interval, stopped
            // the animation or ended the director.
            continue;
        }
        // Due as soon as the picture before it went out: what came in meanwhile is read first.
        while (SDL_PollEvent(&event) != 0) {
            dirty |= events.handle(event);
        }
        const FramePacer::FrameStep step = pacer.beginFrame(interval);
        director->drawLoopFrame(step.seconds, step.afterRest);
        pacer.endFrame();
        // Cleared after drawing: the events handled so far came before this frame, and those still
        // queued will set it again.
        dirty = false;
    }
    // The device, the text input and the engine hold pointers to locals, which are destroyed on
    // return; they are cleared while everything still lives.
    device->setPresentPacer(nullptr);
    TextInput::installBackend(nullptr);
    Engine::installBackend(nullptr);
    return 0;
}

// May be called from another thread: the type is atomic and SDL locks its event queue. SDL copies
// the event, so a local one will do.
void wakeDesktopLoop() {
    const Uint32 type = wakeEventType.load();
    if (type == 0) {
        return;
    }
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

}  // namespace engine
