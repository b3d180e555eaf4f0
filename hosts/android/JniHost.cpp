/*
 * Calls static methods of a Java class from C++ and hands back plain C++ values, with a fallback
 * when a call cannot be made. create() looks up the class and its method ids first, so a host
 * object exists only when all were found. Each later call takes the same path: environment() gets
 * the JNIEnv of the calling thread, newJavaString() converts a text argument, the Java method
 * runs, and clearException() is asked before the result is used. A JNIEnv belongs to one thread,
 * so it is fetched for each call and not stored; the JavaVM and the global class reference can be
 * shared between threads.
 */
#include "hosts/android/JniHost.h"

#include <type_traits>

#include "engine/base/Log.h"
#include "engine/input/TextInput.h"
#include "hosts/android/Utf16Text.h"

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// Detaches a thread that this library attached, when the thread ends.
class AttachedThread {
  public:
    explicit AttachedThread(JavaVM* vm) : vm_(vm) {}
    AttachedThread(const AttachedThread&) = delete;
    AttachedThread& operator=(const AttachedThread&) = delete;
    // DetachCurrentThread acts on the calling thread, so this must run on the thread that was
    // attached. The thread_local in environment() sees to that.
    ~AttachedThread() { vm_->DetachCurrentThread(); }

  private:
    JavaVM* vm_;
};

// A local reference released at the end of the scope.
template <typename Reference>
class LocalReference {
  public:
    LocalReference(JNIEnv* env, Reference reference) : env_(env), reference_(reference) {}
    LocalReference(const LocalReference&) = delete;
    LocalReference& operator=(const LocalReference&) = delete;
    // A thread attached from native code has no Java frame whose return would free its local
    // references; without this they would pile up until the thread detaches. Null is accepted
    // because failed JNI calls yield it.
    ~LocalReference() {
        if (reference_ != nullptr) {
            env_->DeleteLocalRef(reference_);
        }
    }
    Reference get() const { return reference_; }

  private:
    JNIEnv* env_;
    Reference reference_;
};

// The JNI headers of the desktop JDK and of Android differ in the type of the first argument.
template <typename Vm>
jint attachCurrentThread(Vm* vm, JNIEnv** env, JavaVMAttachArgs* arguments) {
    // Vm is a template parameter, so the branch not taken is discarded and need not compile
    // against the header in use. The test holds for the header that takes void**; a JNIEnv**
    // parameter does not accept a void**.
    if constexpr (std::is_invocable_v<decltype(&Vm::AttachCurrentThread), Vm*, void**, void*>) {
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), arguments);
    } else {
        return vm->AttachCurrentThread(env, arguments);
    }
}

}  // namespace

std::unique_ptr<JniHost> JniHost::create(JavaVM* vm, JNIEnv* env) {
    if (vm == nullptr || env == nullptr) {
        engine::log("JniHost: no Java virtual machine");
        return nullptr;
    }
    const LocalReference<jclass> found(env, env->FindClass(kActivityClass));
    // A failed FindClass leaves an exception pending, so clearException() stands first in the
    // condition and runs whether or not the class is null.
    if (clearException(env, "FindClass") || found.get() == nullptr) {
        engine::log("JniHost: the host class %s is missing", kActivityClass);
        return nullptr;
    }
    struct Method {
        const char* name;
        const char* signature;
        jmethodID id;
    };
    // The order must match the fields of Methods, since the ids are passed on by position below.
    // The signature counts as much as the name: "(Ljava/lang/String;)Z" takes a String and returns
    // a boolean, and a Java method with other types is not found.
    Method methods[] = {{"getLocalizationStr", "(Ljava/lang/String;)Ljava/lang/String;", nullptr},
                        {"openURL", "(Ljava/lang/String;)V", nullptr},
                        {"showFlurry", "()Z", nullptr},
                        {"startTextInput", "()V", nullptr},
                        {"stopTextInput", "()V", nullptr},
                        {"copyToClipboard", "(Ljava/lang/String;)Z", nullptr}};
    for (Method& method : methods) {
        method.id = env->GetStaticMethodID(found.get(), method.name, method.signature);
        if (clearException(env, "GetStaticMethodID") || method.id == nullptr) {
            engine::log("JniHost: the host class has no static method %s %s", method.name,
                        method.signature);
            return nullptr;
        }
    }
    // The local reference ends with this function and is good on this thread only. The global one
    // can be used from other threads and keeps the class loaded, which the method ids depend on.
    auto activity = static_cast<jclass>(env->NewGlobalRef(found.get()));
    if (activity == nullptr) {
        clearException(env, "NewGlobalRef");
        engine::log("JniHost: cannot keep a reference to the host class");
        return nullptr;
    }
    return std::make_unique<JniHost>(Found{}, vm, activity,
                                     Methods{methods[0].id, methods[1].id, methods[2].id,
                                             methods[3].id, methods[4].id, methods[5].id});
}

// The constructor is public because std::make_unique calls it from outside the class. The private
// Found argument keeps other callers out.
JniHost::JniHost(Found, JavaVM* vm, jclass activity, Methods methods)
    : vm_(vm), activity_(activity), methods_(methods) {}

JniHost::~JniHost() {
    // The engine was given a bare pointer to this host, so it is taken back before the object
    // goes. A host that was never installed leaves the current backend alone.
    if (installedAsTextInput_) {
        engine::TextInput::installBackend(nullptr);
    }
}

void JniHost::installAsTextInput() {
    engine::TextInput::installBackend(this);
    installedAsTextInput_ = true;
}

std::string JniHost::getLocalizationStr(std::string_view key) {
    JNIEnv* env = environment();
    if (env == nullptr) {
        return std::string(key);
    }
    const LocalReference<jstring> javaKey(env, newJavaString(env, key));
    // newJavaString() has already cleared and logged the failure, so the fallback is all that is
    // left to do.
    if (javaKey.get() == nullptr) {
        return std::string(key);
    }
    const LocalReference<jobject> answer(
        env, env->CallStaticObjectMethod(activity_, methods_.getLocalizationStr, javaKey.get()));
    // The exception is checked before the null test, so that a call that threw is not logged as a
    // missing text.
    if (clearException(env, "HostActivity.getLocalizationStr")) {
        return std::string(key);
    }
    if (answer.get() == nullptr) {
        std::string missing(key);
        // insert() reports true only the first time a key is added, which limits the log to one
        // line per key.
        if (reportedMissingKeys_.insert(missing).second) {
            engine::log("JniHost: the host has no text for key %s; showing the key",
                        missing.c_str());
        }
        return missing;
    }
    // The cast holds because the id was looked up with a signature that returns a String.
    return toUtf8(env, static_cast<jstring>(answer.get()));
}

void JniHost::openURL(std::string_view url) {
    JNIEnv* env = environment();
    if (env == nullptr) {
        return;
    }
    const LocalReference<jstring> javaUrl(env, newJavaString(env, url));
    if (javaUrl.get() == nullptr) {
        return;
    }
    env->CallStaticVoidMethod(activity_, methods_.openUrl, javaUrl.get());
    clearException(env, "HostActivity.openURL");
}

bool JniHost::showFlurry() {
    JNIEnv* env = environment();
    if (env == nullptr) {
        return false;
    }
    const jboolean shown = env->CallStaticBooleanMethod(activity_, methods_.showFlurry);
    // The value of a call that threw means nothing, so it is read only after this check.
    if (clearException(env, "HostActivity.showFlurry")) {
        return false;
    }
    return shown == JNI_TRUE;
}

void JniHost::start() {
    callWithoutArguments(methods_.startTextInput, "HostActivity.startTextInput");
}

void JniHost::stop() {
    callWithoutArguments(methods_.stopTextInput, "HostActivity.stopTextInput");
}

bool JniHost::setClipboardText(const std::string& text) {
    JNIEnv* env = environment();
    if (env == nullptr) {
        return false;
    }
    const LocalReference<jstring> javaText(env, newJavaString(env, text));
    if (javaText.get() == nullptr) {
        return false;
    }
    const jboolean copied =
        env->CallStaticBooleanMethod(activity_, methods_.copyToClipboard, javaText.get());
    if (clearException(env, "HostActivity.copyToClipboard")) {
        return false;
    }
    return copied == JNI_TRUE;
}

// The name in call is used only for the log; the method id alone decides what runs.
void JniHost::callWithoutArguments(jmethodID method, const char* call) {
    JNIEnv* env = environment();
    if (env == nullptr) {
        return;
    }
    env->CallStaticVoidMethod(activity_, method);
    clearException(env, call);
}

JNIEnv* JniHost::environment() {
    void* env = nullptr;
    const jint state = vm_->GetEnv(&env, kJniVersion);
    // This covers Java's own threads and those attached here earlier. Neither gets a detaching
    // object on this path, so a Java thread is never detached by this code.
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (state != JNI_EDETACHED) {
        engine::log("JniHost: the Java virtual machine refuses this thread (%d)",
                    static_cast<int>(state));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
    JavaVMAttachArgs arguments{kJniVersion, const_cast<char*>("reversi engine"), nullptr};
    if (attachCurrentThread(vm_, &attached, &arguments) != JNI_OK || attached == nullptr) {
        engine::log("JniHost: cannot attach this thread to the Java virtual machine");
        return nullptr;
    }
    // It is built the first time a thread gets here; later calls on that thread return at JNI_OK
    // above. JNI requires an attached thread to detach before it exits.
    thread_local AttachedThread detachAtThreadEnd(vm_);
    return attached;
}

bool JniHost::clearException(JNIEnv* env, const char* call) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    // The order matters: after ExceptionClear the throwable could no longer be fetched, and the
    // calls below that describe it may not be made while an exception is pending.
    const LocalReference<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    std::string description = "(no description)";
    if (thrown.get() != nullptr) {
        const LocalReference<jclass> type(env, env->GetObjectClass(thrown.get()));
        const jmethodID toString = env->GetMethodID(type.get(), "toString", "()Ljava/lang/String;");
        if (toString != nullptr) {
            const LocalReference<jobject> text(env, env->CallObjectMethod(thrown.get(), toString));
            if (!env->ExceptionCheck() && text.get() != nullptr) {
                description = toUtf8(env, static_cast<jstring>(text.get()));
            }
        }
        // Describing the exception may itself have thrown; that one is dropped too.
        env->ExceptionClear();
    }
    engine::log("JniHost: %s threw %s; the exception was cleared", call, description.c_str());
    return true;
}

jstring JniHost::newJavaString(JNIEnv* env, std::string_view utf8) {
    const std::u16string utf16 = Utf16Text::fromUtf8(utf8);
    // The cast below reads char16_t units as jchar, which needs both to have the same size.
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed explicitly, so a NUL inside the text does not end it. The caller must
    // release the returned local reference.
    const jstring text = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                        static_cast<jsize>(utf16.size()));
    if (clearException(env, "NewString") || text == nullptr) {
        return nullptr;
    }
    return text;
}

std::string JniHost::toUtf8(JNIEnv* env, jstring text) {
    const jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<std::size_t>(length), u'\0');
    // The text must not be null. The units are copied into a buffer of our own, so there is
    // nothing to hand back to the virtual machine.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return Utf16Text::toUtf8(utf16);
}
