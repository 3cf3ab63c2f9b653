// The native library's entry on Android. Java's System.loadLibrary("quorvel")
// calls JNI_OnLoad, which points the platform bridge at the Java side. Only
// the native library (libquorvel.so) has this file: the desktop game keeps its
// desktop backend, and the desktop JNI test loads the same library into its
// JVM the way the application does.
#include <jni.h>

#include <memory>

#include "JniPlatformBackend.h"
#include "PlatformWrapper.h"
#include "base/Log.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        eng::log("quorvel: no Java environment while the library loads");
        return JNI_ERR;
    }
    // The class is looked up here, where the application's class loader
    // answers FindClass.
    PlatformWrapper::setBackend(std::make_unique<JniPlatformBackend>(vm));
    eng::log("quorvel: the platform bridge talks to %s", JniPlatformBackend::kClassName);
    return JNI_VERSION_1_6;
}
