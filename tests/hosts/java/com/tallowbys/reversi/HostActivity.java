package com.tallowbys.reversi;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The host activity as the JNI tests see it: the same static methods and native methods as the
 * Android one, answering texts from a fixed table and recording every call it receives.
 */
public final class HostActivity {
    private static final Map<String, String> TEXTS = new HashMap<>();
    private static final List<String> CALLS = new ArrayList<>();

    static {
        TEXTS.put("GREETING", "Привет, мир");
        TEXTS.put("EMPTY", "");
        TEXTS.put("DICE", "Ход \uD83C\uDFB2 готов");
        TEXTS.put("WITH_NUL", "a\u0000b");
        TEXTS.put("FORMAT", "%s%n%d");
        TEXTS.put("LINES", "Первая\nвторая");
    }

    private HostActivity() {}

    static native void nativeCloseApp();

    static native void nativeInterstitialDissmissed();

    static native void nativeInterstitialDissmissedByClose();

    public static synchronized String getLocalizationStr(String key) {
        CALLS.add("getLocalizationStr " + describe(key));
        if ("THROWS".equals(key)) {
            throw new IllegalStateException("texts unavailable %n%s");
        }
        return TEXTS.get(key);
    }

    public static synchronized void openURL(String url) {
        CALLS.add("openURL " + describe(url));
    }

    public static synchronized boolean showFlurry() {
        CALLS.add("showFlurry");
        return true;
    }

    public static synchronized void startTextInput() {
        CALLS.add("startTextInput");
    }

    public static synchronized void stopTextInput() {
        CALLS.add("stopTextInput");
    }

    /** Takes every text but "REFUSED", and throws for "THROWS", as a failing service would. */
    public static synchronized boolean copyToClipboard(String text) {
        CALLS.add("copyToClipboard " + describe(text));
        if ("THROWS".equals(text)) {
            throw new SecurityException("no clipboard %n%s");
        }
        return !"REFUSED".equals(text);
    }

    /** Loads the native library the way the application does, from this class's loader. */
    public static void load(String path) {
        System.load(path);
    }

    /**
     * The calls received since the last time, oldest first, each encoded by Java itself as
     * standard UTF-8.
     */
    public static synchronized byte[][] takeCalls() {
        final byte[][] calls = new byte[CALLS.size()][];
        for (int i = 0; i < calls.length; ++i) {
            calls[i] = CALLS.get(i).getBytes(StandardCharsets.UTF_8);
        }
        CALLS.clear();
        return calls;
    }

    /** Calls each native method of the host once, as the application would. */
    public static boolean callNatives() {
        nativeInterstitialDissmissed();
        nativeInterstitialDissmissedByClose();
        nativeCloseApp();
        return HostSurfaceView.nativeInMainMenu();
    }

    /** A text as the host received it: its count of characters (code points), then the text. */
    private static String describe(String text) {
        if (text == null) {
            return "null";
        }
        return text.codePointCount(0, text.length()) + " " + text;
    }
}
