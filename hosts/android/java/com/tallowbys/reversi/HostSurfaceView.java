package com.tallowbys.reversi;

import android.content.Context;
import android.os.Handler;
import android.os.HandlerThread;
import android.view.SurfaceView;

/**
 * The view the engine draws into. It owns the engine's thread: the library is only ever called
 * on that thread, so every native call of the host is posted to it.
 */
public class HostSurfaceView extends SurfaceView {
    private final HandlerThread engineThread = new HandlerThread("reversi engine");
    private final Handler engine;

    public HostSurfaceView(Context context) {
        super(context);
        engineThread.start();
        engine = new Handler(engineThread.getLooper());
    }

    /** True exactly when the main menu is on screen and shows its main page. */
    static native boolean nativeInMainMenu();

    /** Runs {@code task} on the engine's thread, after the work already posted there. */
    public void runOnEngineThread(Runnable task) {
        engine.post(task);
    }

    /** Ends the engine's thread once the work already posted there has run. */
    public void quitEngineThread() {
        engineThread.quitSafely();
    }
}
