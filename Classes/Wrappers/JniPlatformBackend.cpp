/*
 * Forwards platform requests to static methods of one Java class and hands the sign-in and post
 * callbacks from Java to PlatformWrapper. The constructor finds the class once and keeps it; a
 * request then builds a Call, which gets the thread's JNIEnv and looks the method up by name and
 * signature, tests it, and sends its arguments through it. A failed lookup or a Java exception is
 * logged and cleared, and the request ends with no effect, false or a default number. Text crosses
 * in both directions as UTF-16.
 */
#include "JniPlatformBackend.h"

#include <cstring>

#include "PlatformWrapper.h"
#include "Utf16.h"
#include "base/Log.h"

namespace {

// Shortens a source path for the log: "a/b/C.cpp" gives "C.cpp", and a name without a slash is
// returned whole. The result points into the argument.
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// A thread the bridge attached to the JVM is detached when it ends: the JVM
// would otherwise keep a Java thread for it for as long as the process runs
// (and a thread that ends attached is a JNI error on Android).
struct AttachedThread {
    // Stays null on threads that were attached by somebody else, so the destructor leaves those
    // alone.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread, as attachment belongs to a thread; its destructor runs when that thread ends.
thread_local AttachedThread t_attached;

// A JNIEnv is valid only on its own thread, so it is asked for anew for each Call and not kept in
// the backend. Returns null without a JVM or when attaching fails.
JNIEnv* envOf(JavaVM* vm) {
    if (!vm) return nullptr;
    void* env = nullptr;
    jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_EDETACHED) {
        // The game thread is a Java thread on Android; a test's main thread
        // made the JVM. Any other thread is attached on its first call and
        // detached when it ends.
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
            t_attached.vm = vm;
        else
            env = nullptr;
    } else if (got != JNI_OK) {
        env = nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

}  // namespace

// A null Java string becomes nullopt, which keeps it apart from an empty one. The text is copied
// into our own buffer, so there is nothing to release afterwards.
std::optional<std::string> jniToUtf8(JNIEnv* env, jstring text) {
    if (!text) return std::nullopt;
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

// Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which encodes characters
// beyond U+FFFF, such as emoji, differently. The result is a local reference, or null with a Java
// exception pending, which Call::str handles.
jstring jniFromUtf8(JNIEnv* env, const std::string& text) {
    std::u16string units = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                          static_cast<jsize>(units.size()));
}

// One call of one static method. Runs inside its own local-reference frame,
// so the strings made for it are freed even on a thread that never returns
// to Java (the game loop on desktop).
class JniPlatformBackend::Call {
public:
    // The default for `where` is evaluated at the place that makes the Call, so the log names the
    // line of the request and not this constructor.
    Call(JniPlatformBackend& backend, const char* name, const char* signature,
         std::source_location where = std::source_location::current())
        : name_(name) {
        env_ = envOf(backend.vm_);
        // Asks for room for 8 local references; a request here makes three strings at most. The
        // frame is opened before any string is made, so that all of them fall inside it.
        if (env_ && env_->PushLocalFrame(8) == 0) {
            framed_ = true;
            class_ = backend.class_;
            if (class_) {
                method_ = env_->GetStaticMethodID(class_, name, signature);
                // A failed lookup leaves a Java exception pending, and hardly any JNI function may
                // be called until it is cleared.
                if (!method_) env_->ExceptionClear();  // NoSuchMethodError
            }
        }
        // One test covers the three ways to get here without a method: no environment, no class,
        // or no method of that name and signature.
        if (!method_)
            eng::log("%s %d: error to get methodInfo", baseName(where.file_name()),
                     int(where.line()));
    }
    ~Call() {
        // Frees the strings made by str in one go. The null argument means that no reference is
        // carried over to the outer frame.
        if (framed_) env_->PopLocalFrame(nullptr);
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // Has to be tested before str or one of the call functions, since they use env_ and method_
    // without a check.
    explicit operator bool() const { return method_ != nullptr; }

    // Null when the string cannot be made (out of memory); the call is then skipped.
    jstring str(const std::string& text) {
        jstring s = jniFromUtf8(env_, text);
        if (!s) {
            // Cleared at once so that the other strings of the same argument list can still be
            // made; failed_ remembers the loss for the call itself.
            env_->ExceptionClear();
            failed_ = true;
        }
        return s;
    }

    template <class... Args>
    void callVoid(Args... args) {
        // The arguments are evaluated before this body runs, so a string that failed among them is
        // already known here.
        if (failed_) return;
        // The arguments go through a C variadic call that checks nothing against the signature.
        // Callers must pass JNI types in the signature's order, hence their jint and jboolean
        // casts.
        env_->CallStaticVoidMethod(class_, method_, args...);
        clearJavaFailure();
    }
    template <class... Args>
    bool callBoolean(Args... args) {
        if (failed_) return false;
        jboolean answer = env_->CallStaticBooleanMethod(class_, method_, args...);
        // The exception is checked first, because the answer means nothing when the Java method
        // threw.
        return !clearJavaFailure() && answer == JNI_TRUE;
    }
    template <class... Args>
    int callInt(int otherwise, Args... args) {
        // `otherwise` is returned both for a string that could not be made and for a Java method
        // that threw.
        if (failed_) return otherwise;
        jint answer = env_->CallStaticIntMethod(class_, method_, args...);
        return clearJavaFailure() ? otherwise : int(answer);
    }

private:
    // Returns true when the Java method threw. The exception must not stay pending, or the next
    // JNI call from this thread would be made in an invalid state.
    bool clearJavaFailure() {
        if (!env_->ExceptionCheck()) return false;
        env_->ExceptionClear();
        eng::log("PlatformWrapper: Java method %s failed", name_);
        return true;
    }

    // Only the pointer is kept, so the name has to outlive the Call; the callers pass string
    // literals.
    const char* name_;
    JNIEnv* env_ = nullptr;
    jclass class_ = nullptr;
    jmethodID method_ = nullptr;
    bool framed_ = false;
    bool failed_ = false;
};

// When the environment or the class is missing, class_ stays null. The object can still be used:
// its requests find no method, log that and do nothing.
JniPlatformBackend::JniPlatformBackend(JavaVM* vm, const char* className) : vm_(vm) {
    JNIEnv* env = envOf(vm_);
    if (!env) {
        eng::log("PlatformWrapper: no Java environment; Java calls are skipped");
        return;
    }
    jclass local = env->FindClass(className);
    if (!local) {
        env->ExceptionClear();
        eng::log("PlatformWrapper: Java class %s not found", className);
        return;
    }
    // FindClass gives a local reference, good only on this thread and for a limited time. The
    // global one lasts until the destructor and works on other threads too.
    class_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
}

// May run on another thread than the constructor, so the environment is fetched again.
JniPlatformBackend::~JniPlatformBackend() {
    if (!class_) return;
    if (JNIEnv* env = envOf(vm_)) env->DeleteGlobalRef(class_);
}

// The Java side has four overloads under one name, and the signature picks one: with a parameter
// and timed set it takes three strings and a boolean. The boolean is a fixed true, because the
// overloads with it are chosen only for timed events.
void JniPlatformBackend::logEvent(const std::string& name, const EventParameter* parameter,
                                  bool timed) {
    if (!parameter && !timed) {
        Call call(*this, "logEvent", "(Ljava/lang/String;)V");
        if (call) call.callVoid(call.str(name));
    } else if (!parameter) {
        Call call(*this, "logEvent", "(Ljava/lang/String;Z)V");
        if (call) call.callVoid(call.str(name), jboolean(JNI_TRUE));
    } else if (!timed) {
        Call call(*this, "logEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
        if (call)
            call.callVoid(call.str(name), call.str(parameter->key), call.str(parameter->value));
    } else {
        Call call(*this, "logEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V");
        if (call)
            call.callVoid(call.str(name), call.str(parameter->key), call.str(parameter->value),
                          jboolean(JNI_TRUE));
    }
}

// Here the signature picks between two overloads: the name alone, or the name with key and value.
void JniPlatformBackend::endTimedEvent(const std::string& name, const EventParameter* parameter) {
    if (!parameter) {
        Call call(*this, "endTimedEvent", "(Ljava/lang/String;)V");
        if (call) call.callVoid(call.str(name));
    } else {
        Call call(*this, "endTimedEvent",
                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
        if (call)
            call.callVoid(call.str(name), call.str(parameter->key), call.str(parameter->value));
    }
}

void JniPlatformBackend::submitAchievement(int value, const std::string& id) {
    Call call(*this, "submitAchievement", "(ILjava/lang/String;)V");
    if (call) call.callVoid(jint(value), call.str(id));
}

void JniPlatformBackend::submitScore(int score, const std::string& id) {
    Call call(*this, "submitScore", "(ILjava/lang/String;)V");
    if (call) call.callVoid(jint(score), call.str(id));
}

void JniPlatformBackend::showLeaderboard(const std::string& id) {
    Call call(*this, "showLeaderboard", "(Ljava/lang/String;)V");
    if (call) call.callVoid(call.str(id));
}

void JniPlatformBackend::showAchievements() {
    Call call(*this, "showAchievements", "()V");
    if (call) call.callVoid();
}

bool JniPlatformBackend::isLoggedIn(SocialNetwork network, bool login) {
    // Starts with the Google+ method, so its case has nothing to set. The four methods share one
    // signature, a boolean in and a boolean out.
    const char* method = "isGPlusLoggedIn";
    switch (network) {
        case SocialNetwork::Facebook:
            method = "isFacebookLoggedIn";
            break;
        case SocialNetwork::Vkontakte:
            method = "isVkLoggedIn";
            break;
        case SocialNetwork::Twitter:
            method = "isTwitterLoggedIn";
            break;
        case SocialNetwork::GooglePlus:
            break;
    }
    Call call(*this, method, "(Z)Z");
    // A missing method or a Java exception counts as not signed in.
    return call && call.callBoolean(jboolean(login ? JNI_TRUE : JNI_FALSE));
}

void JniPlatformBackend::postToTwitter(const std::string& text) {
    Call call(*this, "postToTwitter", "(Ljava/lang/String;)V");
    if (call) call.callVoid(call.str(text));
}

void JniPlatformBackend::shareOnGPlus(const std::string& text) {
    Call call(*this, "shareOnGPlus", "(Ljava/lang/String;)V");
    if (call) call.callVoid(call.str(text));
}

void JniPlatformBackend::showRateAlert() {
    Call call(*this, "showRateAlert", "()V");
    if (call) call.callVoid();
}

void JniPlatformBackend::showReviewView() {
    Call call(*this, "showReviewView", "()V");
    if (call) call.callVoid();
}

void JniPlatformBackend::openURL(const std::string& url) {
    Call call(*this, "openURL", "(Ljava/lang/String;)V");
    if (call) call.callVoid(call.str(url));
}

// Answers false, meaning day, when Java cannot be asked.
bool JniPlatformBackend::isNight() {
    Call call(*this, "isNight", "()Z");
    return call && call.callBoolean();
}

int JniPlatformBackend::getCurrentDay() {
    Call call(*this, "getCurrentDay", "()I");
    // 1 stands in for the day both when the method is missing and when it throws, so callers get a
    // number in either case.
    return call ? call.callInt(1) : 1;
}

// --- what the Java side calls -------------------------------------------------
// Declared in the Java class as static natives; they run on the game's thread.

extern "C" {

// The JVM finds this function by its exported name, built from package, class and method. Renaming
// either side alone breaks the link, and Java then gets an UnsatisfiedLinkError at the call.
JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_facebookDidLogin(JNIEnv* env, jclass,
                                                                                jstring token) {
    PlatformWrapper::facebookDidLogin(jniToUtf8(env, token));
}

JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_vkontakteDidLogin(JNIEnv* env,
                                                                                 jclass,
                                                                                 jstring token,
                                                                                 jstring userId) {
    // Token and user id are converted separately, so either may arrive as nullopt while the other
    // holds text.
    PlatformWrapper::vkontakteDidLogin(jniToUtf8(env, token), jniToUtf8(env, userId));
}

JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_twitterDidLogin(JNIEnv* env, jclass,
                                                                               jstring token,
                                                                               jstring userId) {
    PlatformWrapper::twitterDidLogin(jniToUtf8(env, token), jniToUtf8(env, userId));
}

// Brings no data, only the news that the post was made. The "Native" ending is part of the Java
// method's name and must stay in the exported one.
JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_twitterDidPostNative(JNIEnv*,
                                                                                    jclass) {
    PlatformWrapper::twitterDidPost();
}

JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_googlePlusDidLoginNative(JNIEnv*,
                                                                                        jclass) {
    PlatformWrapper::googlePlusDidLogin();
}

JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_googlePlusDidPostNative(JNIEnv*,
                                                                                       jclass) {
    PlatformWrapper::googlePlusDidPost();
}

}  // extern "C"
