package com.tallowbys.reversi;

/**
 * GLSurfaceView's GL thread as the surface tests see it: runs the shipped renderer the way the
 * view does, on the calling thread (whose GL context the test made current). Time passes one
 * display refresh (1/60 s) at a time; at each refresh a frame is drawn only when the renderer
 * asked for continuous frames, as the view does in its two render modes.
 */
public final class SurfaceDriver implements HostRenderer.Host {
    private static final long REFRESH_NANOS = 1_000_000_000L / 60;
    private static SurfaceDriver current;

    private final String dataFolder;
    private final String resourcesFolder;
    private final HostRenderer renderer;
    private long now = 5_000_000_000L;
    private int modeChanges;
    private boolean endedToldToHost;

    private SurfaceDriver(String dataFolder, String resourcesFolder) {
        this.dataFolder = dataFolder;
        this.resourcesFolder = resourcesFolder;
        this.renderer = new HostRenderer(this, () -> now);
    }

    /** A new view with its renderer; nothing reaches the library before its first surface. */
    public static void newView(String dataFolder, String resourcesFolder) {
        current = new SurfaceDriver(dataFolder, resourcesFolder);
    }

    /** A surface with a new GL context, as after the view is attached or its context is lost. */
    public static void surfaceCreated() {
        current.renderer.onSurfaceCreated(null, null);
    }

    /** A size: the view draws one frame after every size, whatever its render mode. */
    public static void surfaceChanged(int width, int height) {
        current.renderer.onSurfaceChanged(null, width, height);
        current.now += REFRESH_NANOS;
        current.renderer.onDrawFrame(null);
    }

    /** {@code count} display refreshes; the frames drawn in them. */
    public static int refreshes(int count) {
        int drawn = 0;
        for (int i = 0; i < count; ++i) {
            current.now += REFRESH_NANOS;
            if (current.renderer.isContinuous()) {
                current.renderer.onDrawFrame(null);
                ++drawn;
            }
        }
        return drawn;
    }

    /** Time that passes without a refresh (the GL thread was held up). */
    public static void stall(long nanoseconds) {
        current.now += nanoseconds;
    }

    public static void pointer(int event, int pointerId, float x, float y) {
        current.renderer.pointer(event, pointerId, x, y);
    }

    /** Text the keyboard committed, and its Enter and Backspace, as the view queues them. */
    public static void typed(String text) {
        current.renderer.typed(text);
    }

    public static void editKey(int key) {
        current.renderer.editKey(key);
    }

    /** The activity pauses (queued before the view lets its surface go) and resumes. */
    public static void pause() {
        current.renderer.pause();
    }

    public static void resume() {
        current.renderer.resume();
    }

    /** The host closes the game, as a finishing activity does, on the GL thread. */
    public static void closeFromHost() {
        HostActivity.nativeCloseApp();
        current.renderer.afterHostCall();
    }

    public static boolean isContinuous() {
        return current.renderer.isContinuous();
    }

    public static boolean hasEnded() {
        return current.renderer.hasEnded() && current.endedToldToHost;
    }

    /** How often the render mode was switched. */
    public static int modeChanges() {
        return current.modeChanges;
    }

    @Override
    public String dataFolder() {
        return dataFolder;
    }

    @Override
    public String resourcesFolder() {
        return resourcesFolder;
    }

    @Override
    public void setContinuous(boolean continuous) {
        ++modeChanges;
    }

    @Override
    public void gameEnded() {
        if (endedToldToHost) {
            throw new IllegalStateException("the end of the game was told twice");
        }
        endedToldToHost = true;
    }
}
