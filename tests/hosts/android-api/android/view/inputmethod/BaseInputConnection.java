package android.view.inputmethod;

import android.view.View;

public class BaseInputConnection implements InputConnection {
    public BaseInputConnection(View targetView, boolean fullEditor) {}
    @Override
    public boolean commitText(CharSequence text, int newCursorPosition) {
        throw new UnsupportedOperationException();
    }
    @Override
    public boolean deleteSurroundingText(int beforeLength, int afterLength) {
        throw new UnsupportedOperationException();
    }
    @Override
    public boolean performEditorAction(int editorAction) { throw new UnsupportedOperationException(); }
}
