package com.tallowbys.reversi;

import android.app.Activity;
import android.opengl.GLSurfaceView;
import android.os.Process;
import android.os.SystemClock;
import android.view.MotionEvent;

/**
 * The GL surface the game draws on. Its GL thread is the engine's thread: the renderer calls
 * the library there, and everything else that reaches the library (pointers, pauses, the host's
 * own calls) is queued onto it. Frames are drawn only when asked while nothing moves.
 */
public class HostSurfaceView extends GLSurfaceView implements HostRenderer.Host {
    private final Activity activity;
    private final HostRenderer renderer;

    public HostSurfaceView(Activity activity) {
        super(activity);
        this.activity = activity;
        setEGLContextClientVersion(2);
        // Keeps the textures over a pause where the device allows; where it does not, the
        // library loads them again on the new context.
        setPreserveEGLContextOnPause(true);
        renderer = new HostRenderer(this, SystemClock::elapsedRealtimeNanos);
        setRenderer(renderer);
        setRenderMode(RENDERMODE_WHEN_DIRTY);
    }

    /** True exactly when the main menu is on screen and shows its main page. */
    static native boolean nativeInMainMenu();

    /** Runs {@code task} on the engine's thread, after the work already queued there. */
    public void runOnEngineThread(Runnable task) {
        queueEvent(() -> {
            task.run();
            renderer.afterHostCall();
        });
    }

    /** The first finger down is the game's touch until it is lifted; the library keeps that rule. */
    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int index = event.getActionIndex();
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                queuePointer(HostRenderer.POINTER_DOWN, event.getPointerId(index),
                        event.getX(index), event.getY(index));
                return true;
            case MotionEvent.ACTION_MOVE:
                for (int i = 0; i < event.getPointerCount(); ++i) {
                    queuePointer(HostRenderer.POINTER_MOVE, event.getPointerId(i), event.getX(i),
                            event.getY(i));
                }
                return true;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                queuePointer(HostRenderer.POINTER_UP, event.getPointerId(index),
                        event.getX(index), event.getY(index));
                return true;
            case MotionEvent.ACTION_CANCEL:
                queuePointer(HostRenderer.POINTER_CANCEL, 0, 0.0f, 0.0f);
                return true;
            default:
                return super.onTouchEvent(event);
        }
    }

    /** The game goes to the background before the surface goes. */
    @Override
    public void onPause() {
        queueEvent(renderer::pause);
        super.onPause();
    }

    @Override
    public void onResume() {
        super.onResume();
        queueEvent(renderer::resume);
    }

    @Override
    public String dataFolder() {
        return activity.getFilesDir().getAbsolutePath();
    }

    @Override
    public String resourcesFolder() {
        return AssetFolder.unpack(activity);
    }

    @Override
    public void setContinuous(boolean continuous) {
        setRenderMode(continuous ? RENDERMODE_CONTINUOUSLY : RENDERMODE_WHEN_DIRTY);
    }

    /**
     * The game's scenes live for the process, so a game that has ended starts again only in a
     * new one: the activity finishes and the process ends with it. Every move was stored when
     * it was made.
     */
    @Override
    public void gameEnded() {
        activity.runOnUiThread(() -> {
            activity.finish();
            Process.killProcess(Process.myPid());
        });
    }

    private void queuePointer(int kind, int pointerId, float x, float y) {
        queueEvent(() -> renderer.pointer(kind, pointerId, x, y));
    }
}
