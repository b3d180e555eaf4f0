package com.tallowbys.reversi;

import android.app.Activity;
import android.opengl.GLSurfaceView;
import android.os.Process;
import android.content.Context;
import android.os.SystemClock;
import android.text.InputType;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.view.inputmethod.BaseInputConnection;
import android.view.inputmethod.EditorInfo;
import android.view.inputmethod.InputConnection;
import android.view.inputmethod.InputMethodManager;

/**
 * The GL surface the game draws on. Its GL thread is the engine's thread: the renderer calls
 * the library there, and everything else that reaches the library (pointers, pauses, the host's
 * own calls) is queued onto it. Frames are drawn only when asked while nothing moves.
 *
 * <p>While a field of the game wants text, the view takes the focus and shows the soft
 * keyboard; what the keyboard commits, Enter and Backspace go to the library on the engine's
 * thread. The view keeps no text of its own: the game's field holds it.
 */
public class HostSurfaceView extends GLSurfaceView implements HostRenderer.Host {
    private final Activity activity;
    private final HostRenderer renderer;
    /** Touched only on the UI thread. */
    private boolean takingText;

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
        setFocusable(true);
        setFocusableInTouchMode(true);
    }

    /** A field of the game wants text: the keyboard opens. Runs on the UI thread. */
    void startTextInput() {
        takingText = true;
        requestFocus();
        final InputMethodManager keyboard = inputMethods();
        // A keyboard open already keeps its own state: it learns of the new editor.
        keyboard.restartInput(this);
        keyboard.showSoftInput(this, InputMethodManager.SHOW_IMPLICIT);
    }

    /** No field wants text any more: the keyboard closes. Runs on the UI thread. */
    void stopTextInput() {
        if (!takingText) {
            return;
        }
        takingText = false;
        final InputMethodManager keyboard = inputMethods();
        keyboard.hideSoftInputFromWindow(getWindowToken(), 0);
        keyboard.restartInput(this);
    }

    @Override
    public boolean onCheckIsTextEditor() {
        return takingText;
    }

    @Override
    public InputConnection onCreateInputConnection(EditorInfo outAttrs) {
        if (!takingText) {
            return null;
        }
        // Plain text, no suggestions held back in a composition: each word reaches the game as
        // it is committed, and the keyboard stays small over the board.
        outAttrs.inputType = InputType.TYPE_CLASS_TEXT | InputType.TYPE_TEXT_FLAG_NO_SUGGESTIONS;
        outAttrs.imeOptions = EditorInfo.IME_ACTION_DONE | EditorInfo.IME_FLAG_NO_FULLSCREEN
                | EditorInfo.IME_FLAG_NO_EXTRACT_UI;
        return new GameInputConnection();
    }

    /** Enter and Backspace from the soft keyboard (as key events) and from a hardware one. */
    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        if (takingText) {
            switch (keyCode) {
                case KeyEvent.KEYCODE_ENTER:
                case KeyEvent.KEYCODE_NUMPAD_ENTER:
                    queueEditKey(HostRenderer.EDIT_ENTER);
                    return true;
                case KeyEvent.KEYCODE_DEL:
                    queueEditKey(HostRenderer.EDIT_BACKSPACE);
                    return true;
                default:
                    final int character = event.getUnicodeChar();
                    if (character > 0) {
                        queueTyped(new String(Character.toChars(character)));
                        return true;
                    }
                    break;
            }
        }
        return super.onKeyDown(keyCode, event);
    }

    /** The keyboard's side of the view: committed text and deletions go to the game. */
    private final class GameInputConnection extends BaseInputConnection {
        GameInputConnection() {
            super(HostSurfaceView.this, false);
        }

        @Override
        public boolean commitText(CharSequence text, int newCursorPosition) {
            if (text != null && text.length() > 0) {
                queueTyped(text.toString());
            }
            return true;
        }

        /** Some keyboards delete by asking for the text before the cursor to go. */
        @Override
        public boolean deleteSurroundingText(int beforeLength, int afterLength) {
            for (int i = 0; i < beforeLength; ++i) {
                queueEditKey(HostRenderer.EDIT_BACKSPACE);
            }
            return true;
        }

        @Override
        public boolean performEditorAction(int editorAction) {
            queueEditKey(HostRenderer.EDIT_ENTER);
            return true;
        }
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

    private void queueTyped(String text) {
        queueEvent(() -> renderer.typed(text));
    }

    private void queueEditKey(int key) {
        queueEvent(() -> renderer.editKey(key));
    }

    private InputMethodManager inputMethods() {
        return (InputMethodManager) activity.getSystemService(Context.INPUT_METHOD_SERVICE);
    }
}
