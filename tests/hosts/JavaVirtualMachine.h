#pragma once

#include <jni.h>

// The one Java virtual machine of the test process (the JNI allows no second one), with the
// test host classes on its class path and the Android glue loaded from Java, as the
// application loads it: its load hook has run. Null when the machine or the glue failed.
JNIEnv* javaEnvironment();

// Calls a static method of a test host class; a Java exception fails the test (and is cleared).
void callStatic(JNIEnv* java, const char* className, const char* method, const char* signature,
                ...);
jint callStaticInt(JNIEnv* java, const char* className, const char* method, const char* signature,
                   ...);
bool callStaticBoolean(JNIEnv* java, const char* className, const char* method,
                       const char* signature, ...);
