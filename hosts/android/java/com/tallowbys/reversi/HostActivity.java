package com.tallowbys.reversi;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.ClipData;
import android.content.ClipboardManager;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Locale;
import java.util.Map;

/**
 * The activity that hosts the Reversi library. The library calls its static methods on the
 * engine's thread, the GL thread of the surface: {@link #getLocalizationStr},
 * {@link #openURL}, {@link #showFlurry}, {@link #startTextInput}, {@link #stopTextInput} and
 * {@link #copyToClipboard}. The native methods reach the library, always on
 * that thread (see {@link HostSurfaceView#runOnEngineThread}).
 */
public class HostActivity extends Activity {
    private static final String TAG = "Reversi";

    static {
        System.loadLibrary("reversi");
    }

    private static volatile HostActivity current;
    private static volatile Map<String, String> texts = new HashMap<>();

    private HostSurfaceView surfaceView;
    /** Got on the UI thread, where the service is made; used from the engine's thread. */
    private ClipboardManager clipboard;

    static native void nativeCloseApp();

    static native void nativeInterstitialDissmissed();

    static native void nativeInterstitialDissmissedByClose();

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        texts = readStringTable(this);
        clipboard = (ClipboardManager) getSystemService(Context.CLIPBOARD_SERVICE);
        current = this;
        surfaceView = new HostSurfaceView(this);
        setContentView(surfaceView);
    }

    @Override
    protected void onPause() {
        surfaceView.onPause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        surfaceView.onResume();
    }

    @Override
    protected void onDestroy() {
        if (current == this) {
            current = null;
        }
        // A destruction for a configuration change is followed by a new activity, which shows
        // the running game on its new surface; only a finishing one ends the engine.
        if (isFinishing()) {
            surfaceView.runOnEngineThread(HostActivity::nativeCloseApp);
        }
        super.onDestroy();
    }

    /** Back in the main menu leaves the application; elsewhere the game's own menu button does. */
    @Override
    public void onBackPressed() {
        surfaceView.runOnEngineThread(() -> {
            if (HostSurfaceView.nativeInMainMenu()) {
                runOnUiThread(this::finish);
            }
        });
    }

    /** The text of {@code key} in the device's language; null when the table has none. */
    public static String getLocalizationStr(String key) {
        return key == null ? null : texts.get(key);
    }

    /** Opens a web page (http, https) or a store page (market) in the matching application. */
    public static void openURL(String url) {
        final HostActivity activity = current;
        final Uri address = url == null ? null : Uri.parse(url);
        final String scheme = address == null ? null : address.getScheme();
        if (activity == null || scheme == null) {
            Log.w(TAG, "openURL: nothing to open");
            return;
        }
        final String lowered = scheme.toLowerCase(Locale.ROOT);
        if (!lowered.equals("http") && !lowered.equals("https") && !lowered.equals("market")) {
            Log.w(TAG, "openURL: not opening an address of scheme " + scheme);
            return;
        }
        activity.runOnUiThread(() -> {
            try {
                activity.startActivity(new Intent(Intent.ACTION_VIEW, address));
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "openURL: no application opens " + url);
            }
        });
    }

    /** A field of the game wants text: the soft keyboard opens over the game. */
    public static void startTextInput() {
        final HostActivity activity = current;
        if (activity != null) {
            activity.runOnUiThread(() -> activity.surfaceView.startTextInput());
        }
    }

    /** No field wants text any more: the soft keyboard closes. */
    public static void stopTextInput() {
        final HostActivity activity = current;
        if (activity != null) {
            activity.runOnUiThread(() -> activity.surfaceView.stopTextInput());
        }
    }

    /** Puts {@code text} on the system's clipboard; false when it could not. */
    public static boolean copyToClipboard(String text) {
        final HostActivity activity = current;
        final ClipboardManager clipboard = activity == null ? null : activity.clipboard;
        if (clipboard == null || text == null) {
            Log.w(TAG, "copyToClipboard: no clipboard");
            return false;
        }
        try {
            clipboard.setPrimaryClip(ClipData.newPlainText("Reversi", text));
            return true;
        } catch (RuntimeException e) {
            // A clipboard service that went away, or a text too large for the system to take.
            Log.w(TAG, "copyToClipboard: " + e);
            return false;
        }
    }

    /** The analytics hook; this build sends nothing anywhere. */
    public static boolean showFlurry() {
        Log.i(TAG, "showFlurry");
        return false;
    }

    /**
     * Reads the string table of the device's language from the assets ("resources/strings/ru"
     * for Russian, "resources/strings/en" otherwise): one {@code KEY = text} per line, '#' comment lines,
     * "\n" for a line feed and "\\" for a backslash.
     */
    private static Map<String, String> readStringTable(Activity activity) {
        final String language =
                Locale.getDefault().getLanguage().equals("ru") ? "ru" : "en";
        final Map<String, String> table = new HashMap<>();
        final String file = AssetFolder.ASSETS + "/strings/" + language;
        try (InputStream in = activity.getAssets().open(file);
             BufferedReader reader =
                     new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8))) {
            String line;
            int number = 0;
            while ((line = reader.readLine()) != null) {
                ++number;
                if (number == 1 && line.startsWith("\uFEFF")) {
                    line = line.substring(1);
                }
                line = line.trim();
                if (line.isEmpty() || line.startsWith("#")) {
                    continue;
                }
                final int equals = line.indexOf('=');
                final String key = equals < 0 ? "" : line.substring(0, equals).trim();
                if (key.isEmpty()) {
                    Log.w(TAG, file + ":" + number + ": line skipped");
                    continue;
                }
                table.put(key, unescape(line.substring(equals + 1).trim()));
            }
        } catch (IOException e) {
            Log.e(TAG, "Cannot read " + file + ": " + e);
        }
        return table;
    }

    private static String unescape(String text) {
        final StringBuilder result = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); ++i) {
            final char c = text.charAt(i);
            if (c == '\\' && i + 1 < text.length()) {
                final char next = text.charAt(i + 1);
                if (next == 'n' || next == '\\') {
                    result.append(next == 'n' ? '\n' : '\\');
                    ++i;
                    continue;
                }
            }
            result.append(c);
        }
        return result.toString();
    }
}
