#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "app/HostBridge.h"
#include "engine/input/TextInput.h"

// The Java host activity as the game's host: every call goes to a static method of
// `com.tallowbys.reversi.HostActivity`. The class and its methods are looked up once, when the
// library is loaded (on a thread whose class loader knows the application's classes); the
// calls then work from any thread, which is attached to the virtual machine when it is not yet.
// Texts cross as UTF-16, so every character survives; local references are released after
// each call; a Java exception is cleared and logged instead of being left to break the next
// call. It is the text entry too: the activity shows and hides the soft keyboard and keeps
// copied text on the system's clipboard.
class JniHost : public HostBridge, public engine::TextInputBackend {
  public:
    // The JNI name of the host activity class.
    static constexpr const char* kActivityClass = "com/tallowbys/reversi/HostActivity";

    // Null (and a log line) when the class or one of its methods is missing.
    static std::unique_ptr<JniHost> create(JavaVM* vm, JNIEnv* env);

    // The class reference is kept for the life of the process: Java classes of a running
    // application are never unloaded, and no JNI call is safe while the process ends.
    // Text entry goes back to the headless kind if this host was it.
    ~JniHost() override;

    // Makes this host the engine's text entry, for as long as it lives.
    void installAsTextInput();

    // A key the host has no text for (a null answer) shows the key itself; that is logged once
    // per key. A failed call shows the key too.
    std::string getLocalizationStr(std::string_view key) override;
    void openURL(std::string_view url) override;
    // False when the call failed.
    bool showFlurry() override;

    // The soft keyboard, shown and hidden by the activity; typed text comes back through the
    // renderer's native methods on the engine's thread.
    void start() override;
    void stop() override;
    // False when the activity could not put the text on the clipboard, or the call failed.
    bool setClipboardText(const std::string& text) override;

    // A Java text as UTF-8, every character kept; empty when it cannot be read.
    static std::string toUtf8(JNIEnv* env, jstring text);

  private:
    // Only `create` makes a host, once everything it needs has been found.
    struct Found {
        explicit Found() = default;
    };

  public:
    // The host class's static methods the game calls.
    struct Methods {
        jmethodID getLocalizationStr;
        jmethodID openUrl;
        jmethodID showFlurry;
        jmethodID startTextInput;
        jmethodID stopTextInput;
        jmethodID copyToClipboard;
    };

    JniHost(Found, JavaVM* vm, jclass activity, Methods methods);

  private:
    // The environment of the calling thread; null (and a log line) when it cannot be had.
    JNIEnv* environment();
    // True when a Java exception was pending; it is cleared and logged under `call`.
    static bool clearException(JNIEnv* env, const char* call);
    static jstring newJavaString(JNIEnv* env, std::string_view utf8);
    void callWithoutArguments(jmethodID method, const char* call);

    JavaVM* vm_;
    jclass activity_;
    Methods methods_;
    bool installedAsTextInput_ = false;
    std::unordered_set<std::string> reportedMissingKeys_;
};
