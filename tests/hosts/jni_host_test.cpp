// The Android host bridge against a real Java virtual machine: the glue library is loaded from
// Java as the application loads it, the test host class answers texts and records the calls it
// receives, and Java calls the library's native methods.

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "app/HostBridge.h"
#include "app/HostHooks.h"
#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/input/TextInput.h"
#include "tests/hosts/JavaVirtualMachine.h"
#include "tests/hosts/RecordedLog.h"

namespace {

// The virtual machine and the installed host serve all these tests, so each test begins by
// emptying the recorded calls and the log, and ends by clearing the hooks.
class JniHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        java = javaEnvironment();
        // A fatal failure in SetUp makes GoogleTest skip the test body, which relies on both the
        // environment and the host.
        ASSERT_NE(java, nullptr) << "no Java virtual machine, or the glue did not load";
        ASSERT_NE(HostBridge::installed(), nullptr) << "the load hook installed no host";
        // Drops whatever earlier tests left behind, so that the exact counts in a test cover its
        // own calls alone.
        takeCalls();
        log.take();
    }

    void TearDown() override {
        // Hooks may hold references to local variables of the test body, which no longer exist
        // once it has returned.
        HostHooks::setCloseApp({});
        HostHooks::setInMainMenu({});
        // Most JNI functions must not be called while an exception is pending, so one left here
        // would disturb the next test as well.
        EXPECT_FALSE(java->ExceptionCheck()) << "a Java exception was left pending";
    }

    // The calls the Java host received since the last time, in UTF-8 as Java encodes it.
    std::vector<std::string> takeCalls() {
        jclass activity = java->FindClass("com/tallowbys/reversi/HostActivity");
        // The signature means no arguments and an array of byte arrays as the result. Bytes avoid
        // JNI's modified UTF-8, which encodes the zero character and characters beyond the Basic
        // Multilingual Plane differently.
        jmethodID take = java->GetStaticMethodID(activity, "takeCalls", "()[[B");
        auto calls = static_cast<jobjectArray>(java->CallStaticObjectMethod(activity, take));
        std::vector<std::string> result;
        if (java->ExceptionCheck() || calls == nullptr) {
            // Prints the exception and, as a side effect, clears it.
            java->ExceptionDescribe();
            ADD_FAILURE() << "HostActivity.takeCalls failed";
            return result;
        }
        for (jsize i = 0; i < java->GetArrayLength(calls); ++i) {
            auto call = static_cast<jbyteArray>(java->GetObjectArrayElement(calls, i));
            std::string bytes(static_cast<std::size_t>(java->GetArrayLength(call)), '\0');
            // Copies the bytes into the string, which already has the right length, so there is no
            // pinned array to release afterwards.
            java->GetByteArrayRegion(call, 0, static_cast<jsize>(bytes.size()),
                                     reinterpret_cast<jbyte*>(bytes.data()));
            result.push_back(std::move(bytes));
            // Released in every round, since local references are otherwise freed only on return
            // to Java and would grow with the number of calls.
            java->DeleteLocalRef(call);
        }
        java->DeleteLocalRef(calls);
        java->DeleteLocalRef(activity);
        return result;
    }

    // Java calls every native method of the host once; the answer of nativeInMainMenu.
    bool callNativesFromJava() {
        jclass activity = java->FindClass("com/tallowbys/reversi/HostActivity");
        jmethodID call = java->GetStaticMethodID(activity, "callNatives", "()Z");
        const jboolean inMainMenu = java->CallStaticBooleanMethod(activity, call);
        if (java->ExceptionCheck()) {
            java->ExceptionDescribe();
            ADD_FAILURE() << "HostActivity.callNatives failed";
        }
        java->DeleteLocalRef(activity);
        // After an exception the value means nothing, but the test has already been marked as
        // failed above.
        return inMainMenu == JNI_TRUE;
    }

    JNIEnv* java = nullptr;
    RecordedLog log;
};

TEST_F(JniHostTest, TextsComeBackWithEveryCharacter) {
    struct Case {
        const char* key;
        // A std::string and not a C string, because WITH_NUL has a zero byte in the middle; its
        // length of 3 is given explicitly so the text is not cut after "a".
        std::string text;
    };
    const Case cases[] = {
        {"GREETING", "Привет, мир"},
        {"EMPTY", ""},
        {"DICE", "Ход \xF0\x9F\x8E\xB2 готов"},
        {"WITH_NUL", std::string("a\0b", 3)},
        {"FORMAT", "%s%n%d"},
        {"LINES", "Первая\nвторая"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Localization::getString(test.key), test.text) << test.key;
    }
    const std::vector<std::string> calls = takeCalls();
    // Each lookup reaches Java exactly once.
    ASSERT_EQ(calls.size(), std::size(cases));
    // The number is the length of the key as Java received it, here 8 for GREETING.
    EXPECT_EQ(calls[0], "getLocalizationStr 8 GREETING");
    EXPECT_TRUE(log.take().empty());
}

TEST_F(JniHostTest, AKeyWithoutTextShowsTheKeyAndIsLoggedOnce) {
    EXPECT_EQ(Localization::getString("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(Localization::getString("NO_SUCH_KEY"), "NO_SUCH_KEY");
    // Both lookups reach Java, so the missing answer is not remembered; only the log line is held
    // back the second time.
    EXPECT_EQ(takeCalls().size(), 2u);
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("NO_SUCH_KEY"), std::string::npos);
}

TEST_F(JniHostTest, AJavaExceptionIsClearedAndLoggedAndTheNextCallWorks) {
    // When Java throws, the caller gets the key, just as for a missing text.
    EXPECT_EQ(Localization::getString("THROWS"), "THROWS");
    EXPECT_FALSE(java->ExceptionCheck());
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    // The class name and the message both appear, with the percent signs in the message left as
    // they are.
    EXPECT_NE(lines[0].find("java.lang.IllegalStateException: texts unavailable %n%s"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(Localization::getString("GREETING"), "Привет, мир");
}

TEST_F(JniHostTest, AddressesAndTheAnalyticsHookReachTheHost) {
    PlatformCalls::OpenURL("https://пример.рф/\xF0\x9F\x8E\xB2?q=%s%n");
    EXPECT_TRUE(PlatformCalls::showFlurry());
    const std::vector<std::string> calls = takeCalls();
    // 26 characters: the die beyond the Basic Multilingual Plane counts once.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "openURL 26 https://пример.рф/\xF0\x9F\x8E\xB2?q=%s%n", "showFlurry"}));
}

TEST_F(JniHostTest, TextEntryOpensAndClosesTheHostsKeyboard) {
    engine::TextInput::start();
    EXPECT_TRUE(engine::TextInput::isActive());
    engine::TextInput::stop();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"startTextInput", "stopTextInput"}));
}

TEST_F(JniHostTest, CopiedTextReachesTheHostsClipboardWithEveryCharacter) {
    struct Case {
        std::string text;
        bool copied;
        // What the Java host should have recorded: the method, the length in characters and the
        // text. The first case counts 37, with the die as one character although it takes four
        // bytes in UTF-8.
        std::string call;
    };
    const Case cases[] = {
        {"https://пример.рф/?invite=AB12 \xF0\x9F\x8E\xB2 %s%n", true,
         "copyToClipboard 37 https://пример.рф/?invite=AB12 \xF0\x9F\x8E\xB2 %s%n"},
        {"REFUSED", false, "copyToClipboard 7 REFUSED"},
        {"THROWS", false, "copyToClipboard 6 THROWS"},
    };
    for (const Case& test : cases) {
        // The answer is false both when the host declines and when it throws, and in both cases
        // the call has still reached Java.
        EXPECT_EQ(HostBridge::installed()->copyToClipboard(test.text), test.copied) << test.text;
        EXPECT_FALSE(java->ExceptionCheck()) << test.text;
        EXPECT_EQ(takeCalls(), std::vector<std::string>{test.call});
        // The last copied text is compared only after a successful copy; the failing cases make no
        // claim about it.
        if (test.copied) {
            EXPECT_EQ(engine::TextInput::lastCopiedText(), test.text);
        }
    }
    const std::vector<std::string> lines = log.take();
    // Three copies but one line: a plain refusal is reported through the return value alone.
    ASSERT_EQ(lines.size(), 1u) << "the exception is logged";
    EXPECT_NE(lines[0].find("java.lang.SecurityException: no clipboard %n%s"), std::string::npos)
        << lines[0];
}

TEST_F(JniHostTest, JavaReachesTheGameThroughTheNativeMethods) {
    int closes = 0;
    bool mainMenuShown = true;
    // Both hooks refer to the local variables above, so changing mainMenuShown later changes the
    // answer without setting the hook again.
    HostHooks::setCloseApp([&] { ++closes; });
    HostHooks::setInMainMenu([&] { return mainMenuShown; });
    EXPECT_TRUE(callNativesFromJava());
    EXPECT_EQ(closes, 1);
    mainMenuShown = false;
    EXPECT_FALSE(callNativesFromJava());
    EXPECT_EQ(closes, 2);

    HostHooks::setCloseApp({});
    HostHooks::setInMainMenu({});
    // With no hooks, the question about the main menu is quietly answered with false, and only the
    // close request leaves a line in the log.
    EXPECT_FALSE(callNativesFromJava());
    EXPECT_EQ(log.take().size(), 1u) << "a close with nothing to close is logged";
}

TEST_F(JniHostTest, ACallFromAThreadUnknownToJavaAttachesIt) {
    std::string text;
    // A JNIEnv is valid only on its own thread, so the bridge cannot reuse the main thread's and
    // has to get one for this thread.
    std::thread engineThread([&] { text = Localization::getString("GREETING"); });
    // Joining first makes the text written by the other thread visible here.
    engineThread.join();
    EXPECT_EQ(text, "Привет, мир");
    EXPECT_EQ(takeCalls().size(), 1u);
}

TEST_F(JniHostTest, ManyCallsWithoutReturningToJavaReleaseTheirReferences) {
    // The main thread never returns to Java, so every reference a call kept would pile up
    // until the virtual machine runs out of them; -Xcheck:jni warns well before that, and
    // about any call made while an exception is pending.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The three calls take different paths, a text found, a text missing and an address passed on,
    // so a reference kept by one of them would pile up 200 times.
    for (int i = 0; i < 200; ++i) {
        Localization::getString("GREETING");
        Localization::getString("NO_SUCH_KEY");
        PlatformCalls::OpenURL("https://tallowbys.example/");
    }
    // Taking the captured text also ends the capture, so a failure message from the check below
    // reaches the real output. Both streams are searched, whichever one the virtual machine writes
    // to.
    const std::string output =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
}

}  // namespace
