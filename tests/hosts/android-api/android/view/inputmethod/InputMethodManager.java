package android.view.inputmethod;

import android.os.IBinder;
import android.view.View;

public final class InputMethodManager {
    public static final int SHOW_IMPLICIT = 1;

    private InputMethodManager() {}
    public boolean showSoftInput(View view, int flags) { throw new UnsupportedOperationException(); }
    public boolean hideSoftInputFromWindow(IBinder windowToken, int flags) {
        throw new UnsupportedOperationException();
    }
    public void restartInput(View view) { throw new UnsupportedOperationException(); }
}
