package android.view;

import android.content.Context;
import android.os.IBinder;
import android.view.inputmethod.EditorInfo;
import android.view.inputmethod.InputConnection;

public class View {
    public View(Context context) {}
    public boolean onTouchEvent(MotionEvent event) { throw new UnsupportedOperationException(); }
    public boolean onKeyDown(int keyCode, KeyEvent event) { throw new UnsupportedOperationException(); }
    public boolean onCheckIsTextEditor() { throw new UnsupportedOperationException(); }
    public InputConnection onCreateInputConnection(EditorInfo outAttrs) {
        throw new UnsupportedOperationException();
    }
    public void setFocusable(boolean focusable) { throw new UnsupportedOperationException(); }
    public void setFocusableInTouchMode(boolean focusable) { throw new UnsupportedOperationException(); }
    public final boolean requestFocus() { throw new UnsupportedOperationException(); }
    public IBinder getWindowToken() { throw new UnsupportedOperationException(); }
}
