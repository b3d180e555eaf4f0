package com.tallowbys.reversi;

import android.opengl.GLSurfaceView;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Runs the game on its surface's GL thread. Every call into the library is made here, on that
 * thread: the start hook on the first surface, then the surface's changes, its frames, the
 * pointers and the activity's pauses, each queued by {@link HostSurfaceView}. After each call the
 * library says how frames are scheduled: only when asked while nothing moves, continuously while
 * something does, or never again once the game has ended.
 */
public final class HostRenderer implements GLSurfaceView.Renderer {
    /** Answers of the library (see AndroidSurfaceLoop::Frames). */
    static final int FRAMES_WHEN_ASKED = 0;
    static final int FRAMES_CONTINUOUS = 1;
    static final int FRAMES_ENDED = 2;

    /** Pointer events as the library reads them (see AndroidSurfaceLoop::Pointer). */
    static final int POINTER_DOWN = 0;
    static final int POINTER_MOVE = 1;
    static final int POINTER_UP = 2;
    static final int POINTER_CANCEL = 3;

    /** Keys that edit the typed text (see AndroidSurfaceLoop::EditKey). */
    static final int EDIT_ENTER = 0;
    static final int EDIT_BACKSPACE = 1;

    /** What the renderer needs of the view and the activity around it. */
    public interface Host {
        /** The folder for the settings and saved games. */
        String dataFolder();

        /** The folder of the game's pictures, fonts, sounds and texts; called on the GL thread. */
        String resourcesFolder();

        /** Frames continuously, or only when asked. */
        void setContinuous(boolean continuous);

        /** The game has ended; the host closes. Called once. */
        void gameEnded();
    }

    /** A steady clock in nanoseconds. */
    public interface Clock {
        long nanoTime();
    }

    private final Host host;
    private final Clock clock;
    private boolean started;
    private boolean continuous;
    private boolean ended;

    public HostRenderer(Host host, Clock clock) {
        this.host = host;
        this.clock = clock;
    }

    static native int nativeStart(String dataFolder, String resourcesFolder);

    static native int nativeSurfaceCreated();

    static native int nativeSurfaceChanged(int width, int height);

    static native int nativeDrawFrame(long nanoseconds);

    static native int nativePointer(int event, int pointerId, float x, float y);

    static native int nativePause();

    static native int nativeResume();

    static native int nativeFrames();

    static native int nativeTyped(String text);

    static native int nativeEditKey(int key);

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        if (!started) {
            started = true;
            follow(nativeStart(host.dataFolder(), host.resourcesFolder()));
        }
        follow(nativeSurfaceCreated());
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        follow(nativeSurfaceChanged(width, height));
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        follow(nativeDrawFrame(clock.nanoTime()));
    }

    /** A pointer event in surface pixels; {@code event} is one of the POINTER_ values. */
    public void pointer(int event, int pointerId, float x, float y) {
        follow(nativePointer(event, pointerId, x, y));
    }

    /** Text the player typed into the game's field. */
    public void typed(String text) {
        follow(nativeTyped(text));
    }

    /** Enter or Backspace in the game's field; {@code key} is one of the EDIT_ values. */
    public void editKey(int key) {
        follow(nativeEditKey(key));
    }

    /** The activity leaves the screen: the game goes to the background. */
    public void pause() {
        follow(nativePause());
    }

    /** The activity is back: the game comes to the foreground. */
    public void resume() {
        follow(nativeResume());
    }

    /** After a host call run on the GL thread, which may have started or ended something. */
    public void afterHostCall() {
        follow(nativeFrames());
    }

    public boolean isContinuous() {
        return continuous;
    }

    public boolean hasEnded() {
        return ended;
    }

    private void follow(int frames) {
        if (ended) {
            return;
        }
        if (frames == FRAMES_ENDED) {
            ended = true;
            setContinuous(false);
            host.gameEnded();
            return;
        }
        setContinuous(frames == FRAMES_CONTINUOUS);
    }

    private void setContinuous(boolean wanted) {
        if (continuous != wanted) {
            continuous = wanted;
            host.setContinuous(wanted);
        }
    }
}
