// The native side of the Java host: the library's load hook, which makes the host activity the
// game's host, and the native methods that the host activity and its surface view call.
// Their names follow the package com.tallowbys.reversi.

#include <jni.h>

#include "app/HostBridge.h"
#include "app/HostHooks.h"
#include "engine/base/Log.h"
#include "hosts/android/JniHost.h"
#include "hosts/android/LogcatOutput.h"

extern "C" {

// Runs on the Java thread that loads the library, whose class loader knows the host classes;
// that is why the host is looked up here and not on the engine's thread. A host activity that
// lacks the expected methods is logged and the game runs without a host (texts show keys).
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    sendStandardErrorToLogcat();
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK || env == nullptr) {
        return JNI_ERR;
    }
    std::unique_ptr<JniHost> host = JniHost::create(vm, static_cast<JNIEnv*>(env));
    if (host) {
        host->installAsTextInput();
    } else {
        engine::log("HostNatives: the Java host is not usable; texts will show their keys");
    }
    HostBridge::install(std::move(host));
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_tallowbys_reversi_HostActivity_nativeCloseApp(JNIEnv* /*env*/,
                                                                              jclass /*type*/) {
    HostHooks::closeApp();
}

// The host's interstitial advertisements closing; the game has nothing to do then.
JNIEXPORT void JNICALL Java_com_tallowbys_reversi_HostActivity_nativeInterstitialDissmissed(
    JNIEnv* /*env*/, jclass /*type*/) {}

JNIEXPORT void JNICALL Java_com_tallowbys_reversi_HostActivity_nativeInterstitialDissmissedByClose(
    JNIEnv* /*env*/, jclass /*type*/) {}

JNIEXPORT jboolean JNICALL
Java_com_tallowbys_reversi_HostSurfaceView_nativeInMainMenu(JNIEnv* /*env*/, jclass /*type*/) {
    return HostHooks::inMainMenu() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
