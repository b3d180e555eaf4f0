package com.tallowbys.reversi;

/** The host's view as the JNI tests see it: only its native method. */
public final class HostSurfaceView {
    private HostSurfaceView() {}

    static native boolean nativeInMainMenu();
}
