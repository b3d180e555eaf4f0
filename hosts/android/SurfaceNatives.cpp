// The native methods of the host's GL renderer (com.tallowbys.reversi.HostRenderer), all called
// on the surface's GL thread: the start hook, which makes the game, and the surface's events,
// which run the game's loop. Each event answers how the surface schedules its frames next
// (AndroidSurfaceLoop::Frames).

#include <jni.h>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "hosts/android/AndroidBackend.h"
#include "hosts/android/AndroidGame.h"
#include "hosts/android/JniHost.h"

namespace {

struct RunningGame {
    std::unique_ptr<AndroidGame> game;
    // Once the game has ended, this process does not start it again: the host closes.
    bool ended = false;
};

RunningGame& running() {
    // Never destroyed: the game ends through the host, not through the process's exit, when
    // the game's own singletons may be gone already.
    static RunningGame* instance = new RunningGame();
    return *instance;
}

using Frames = AndroidSurfaceLoop::Frames;

jint answer(Frames frames) {
    if (frames == Frames::ended) {
        RunningGame& state = running();
        state.game.reset();
        state.ended = true;
    }
    return static_cast<jint>(frames);
}

// The running game's loop, or null once it ended or before it started.
AndroidSurfaceLoop* loop() {
    AndroidGame* game = running().game.get();
    return game != nullptr ? &game->loop() : nullptr;
}

jint notRunning() {
    return static_cast<jint>(running().ended ? Frames::ended : Frames::whenAsked);
}

std::string folderFrom(JNIEnv* env, jstring folder) {
    return folder != nullptr ? JniHost::toUtf8(env, folder) : std::string();
}

}  // namespace

extern "C" {

// The start hook. A second activity of the same process (the first one was destroyed while the
// game ran) finds the game running and shows it on its own surface.
JNIEXPORT jint JNICALL Java_com_tallowbys_reversi_HostRenderer_nativeStart(
    JNIEnv* env, jclass /*type*/, jstring dataFolder, jstring resourcesFolder) {
#if defined(__ANDROID__)
    __android_log_write(ANDROID_LOG_DEBUG, "main", "the game starts");
#endif
    RunningGame& state = running();
    if (state.ended || state.game) {
        if (state.game) {
            engine::log("Android: the game runs already; it goes on on the new surface");
        }
        return notRunning();
    }
    AndroidGame::Folders folders{folderFrom(env, dataFolder), folderFrom(env, resourcesFolder)};
    if (folders.resources.empty()) {
        engine::log("Android: no resources folder; the game cannot start");
        state.ended = true;
        return notRunning();
    }
    if (folders.data.empty()) {
        engine::log("Android: no data folder; settings and saved games last for this run only");
    }
    engine::log("Android: resources in %s, data in %s", folders.resources.string().c_str(),
                folders.data.string().c_str());
    state.game = std::make_unique<AndroidGame>(folders, makeAndroidBackend(), gles2SurfaceDevice());
    return answer(state.game->loop().frames());
}

JNIEXPORT jint JNICALL
Java_com_tallowbys_reversi_HostRenderer_nativeSurfaceCreated(JNIEnv* /*env*/, jclass /*type*/) {
    AndroidSurfaceLoop* surface = loop();
    return surface != nullptr ? answer(surface->surfaceCreated()) : notRunning();
}

JNIEXPORT jint JNICALL Java_com_tallowbys_reversi_HostRenderer_nativeSurfaceChanged(JNIEnv* /*env*/,
                                                                                    jclass /*type*/,
                                                                                    jint width,
                                                                                    jint height) {
    AndroidSurfaceLoop* surface = loop();
    return surface != nullptr ? answer(surface->surfaceChanged(width, height)) : notRunning();
}

JNIEXPORT jint JNICALL Java_com_tallowbys_reversi_HostRenderer_nativeDrawFrame(JNIEnv* /*env*/,
                                                                               jclass /*type*/,
                                                                               jlong nanoseconds) {
    AndroidSurfaceLoop* surface = loop();
    return surface != nullptr ? answer(surface->drawFrame(static_cast<double>(nanoseconds) * 1e-9))
                              : notRunning();
}

JNIEXPORT jint JNICALL Java_com_tallowbys_reversi_HostRenderer_nativePointer(
    JNIEnv* /*env*/, jclass /*type*/, jint event, jint pointerId, jfloat x, jfloat y) {
    AndroidSurfaceLoop* surface = loop();
    if (surface == nullptr) {
        return notRunning();
    }
    if (event < static_cast<jint>(AndroidSurfaceLoop::Pointer::down) ||
        event > static_cast<jint>(AndroidSurfaceLoop::Pointer::cancel)) {
        engine::log("Android: pointer event %d ignored", static_cast<int>(event));
        return answer(surface->frames());
    }
    return answer(
        surface->pointer(static_cast<AndroidSurfaceLoop::Pointer>(event), pointerId, x, y));
}

JNIEXPORT jint JNICALL Java_com_tallowbys_reversi_HostRenderer_nativePause(JNIEnv* /*env*/,
                                                                           jclass /*type*/) {
    AndroidSurfaceLoop* surface = loop();
    return surface != nullptr ? answer(surface->pause()) : notRunning();
}

JNIEXPORT jint JNICALL Java_com_tallowbys_reversi_HostRenderer_nativeResume(JNIEnv* /*env*/,
                                                                            jclass /*type*/) {
    AndroidSurfaceLoop* surface = loop();
    return surface != nullptr ? answer(surface->resume()) : notRunning();
}

// Text committed by the soft keyboard (or typed on a hardware one).
JNIEXPORT jint JNICALL Java_com_tallowbys_reversi_HostRenderer_nativeTyped(JNIEnv* env,
                                                                           jclass /*type*/,
                                                                           jstring text) {
    AndroidSurfaceLoop* surface = loop();
    if (surface == nullptr) {
        return notRunning();
    }
    return answer(surface->typed(text != nullptr ? JniHost::toUtf8(env, text) : std::string()));
}

JNIEXPORT jint JNICALL Java_com_tallowbys_reversi_HostRenderer_nativeEditKey(JNIEnv* /*env*/,
                                                                             jclass /*type*/,
                                                                             jint key) {
    AndroidSurfaceLoop* surface = loop();
    if (surface == nullptr) {
        return notRunning();
    }
    if (key != static_cast<jint>(AndroidSurfaceLoop::EditKey::enter) &&
        key != static_cast<jint>(AndroidSurfaceLoop::EditKey::backspace)) {
        engine::log("Android: editing key %d ignored", static_cast<int>(key));
        return answer(surface->frames());
    }
    return answer(surface->editKey(static_cast<AndroidSurfaceLoop::EditKey>(key)));
}

// After a host call run on the GL thread (the back key, closing), which may have changed what
// moves or ended the game.
JNIEXPORT jint JNICALL Java_com_tallowbys_reversi_HostRenderer_nativeFrames(JNIEnv* /*env*/,
                                                                            jclass /*type*/) {
    AndroidSurfaceLoop* surface = loop();
    return surface != nullptr ? answer(surface->frames()) : notRunning();
}

}  // extern "C"
