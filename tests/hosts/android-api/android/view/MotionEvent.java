package android.view;

public final class MotionEvent {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    private MotionEvent() {}
    public int getActionMasked() { throw new UnsupportedOperationException(); }
    public int getActionIndex() { throw new UnsupportedOperationException(); }
    public int getPointerCount() { throw new UnsupportedOperationException(); }
    public int getPointerId(int pointerIndex) { throw new UnsupportedOperationException(); }
    public float getX(int pointerIndex) { throw new UnsupportedOperationException(); }
    public float getY(int pointerIndex) { throw new UnsupportedOperationException(); }
}
