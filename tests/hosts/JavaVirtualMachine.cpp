/*
 * Starts a Java virtual machine inside the test process and calls static Java methods from C++
 * tests. The first request for the environment creates the machine and loads the Android glue;
 * later requests get the same pointer. Each call looks up its class and method by name, passes its
 * variable arguments on, then turns a Java exception into a test failure and clears it, so that
 * the next JNI call can be made.
 */
#include "tests/hosts/JavaVirtualMachine.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <iterator>
#include <string>

// The virtual machine keeps its own allocations until the process ends, as it may; under the
// leak checker only those are excused.
extern "C" const char* __lsan_default_suppressions() {
    // The leak checker looks this function up by name, hence the C linkage; each line excuses
    // leaks whose call stack passes through that library.
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\n";
}

JNIEnv* javaEnvironment() {
    // Runs once, and a null result is kept too, so a failed start is not tried again. A JNIEnv is
    // valid only on its own thread, here the one that makes the first call.
    static JNIEnv* const environment = [] {
        std::string classPath = "-Djava.class.path=" REVERSI_TEST_HOST_CLASSES;
        std::string checkJni = "-Xcheck:jni";
        std::string fewerSignals = "-Xrs";
        // The options take a mutable char pointer, so the texts live in strings, which must
        // outlast the creation call.
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {checkJni.data(), nullptr},
                                  {fewerSignals.data(), nullptr}};
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_8;
        arguments.nOptions = static_cast<jint>(std::size(options));
        arguments.options = options;
        // An option the machine does not know makes the creation fail instead of being skipped.
        arguments.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&vm, &env, &arguments) != JNI_OK) {
            return static_cast<JNIEnv*>(nullptr);
        }
        auto* java = static_cast<JNIEnv*>(env);
        // Loading the glue runs its load hook, which installs the Java host.
        jclass activity = java->FindClass("com/tallowbys/reversi/HostActivity");
        jmethodID load = java->GetStaticMethodID(activity, "load", "(Ljava/lang/String;)V");
        jstring path = java->NewStringUTF(REVERSI_ANDROID_GLUE);
        java->CallStaticVoidMethod(activity, load, path);
        if (java->ExceptionCheck()) {
            java->ExceptionDescribe();
            return static_cast<JNIEnv*>(nullptr);
        }
        // No Java caller returns here to free local references, so they are deleted by hand.
        java->DeleteLocalRef(path);
        java->DeleteLocalRef(activity);
        return java;
    }();
    return environment;
}

namespace {

// The class and method, or nulls (and a failure) when either is missing.
std::pair<jclass, jmethodID> findStatic(JNIEnv* java, const char* className, const char* method,
                                        const char* signature) {
    jclass type = java->FindClass(className);
    jmethodID id = type != nullptr ? java->GetStaticMethodID(type, method, signature) : nullptr;
    if (id == nullptr) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        java->ExceptionClear();
        ADD_FAILURE() << "no static method " << className << "." << method << signature;
    }
    return {type, id};
}

// Run after each call; it also gives back the class reference that the lookup made.
void checkCall(JNIEnv* java, jclass type, const char* method) {
    if (java->ExceptionCheck()) {
        java->ExceptionDescribe();
        java->ExceptionClear();
        ADD_FAILURE() << "Java threw in " << method;
    }
    java->DeleteLocalRef(type);
}

}  // namespace

void callStatic(JNIEnv* java, const char* className, const char* method, const char* signature,
                ...) {
    auto [type, id] = findStatic(java, className, method, signature);
    if (id == nullptr) {
        return;
    }
    std::va_list arguments;
    va_start(arguments, signature);
    java->CallStaticVoidMethodV(type, id, arguments);
    va_end(arguments);
    checkCall(java, type, method);
}

jint callStaticInt(JNIEnv* java, const char* className, const char* method, const char* signature,
                   ...) {
    auto [type, id] = findStatic(java, className, method, signature);
    if (id == nullptr) {
        // The failure is already recorded, so this zero cannot let the test pass.
        return 0;
    }
    std::va_list arguments;
    va_start(arguments, signature);
    const jint result = java->CallStaticIntMethodV(type, id, arguments);
    va_end(arguments);
    checkCall(java, type, method);
    return result;
}

bool callStaticBoolean(JNIEnv* java, const char* className, const char* method,
                       const char* signature, ...) {
    auto [type, id] = findStatic(java, className, method, signature);
    if (id == nullptr) {
        return false;
    }
    std::va_list arguments;
    va_start(arguments, signature);
    const jboolean result = java->CallStaticBooleanMethodV(type, id, arguments);
    va_end(arguments);
    checkCall(java, type, method);
    return result == JNI_TRUE;
}
