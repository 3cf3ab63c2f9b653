// The bridge's side of the Java interface, without a JVM: a stand-in JNI
// environment writes down every static method the backend looks up and what
// it passes, and calls the exported natives the way Java would. The table
// below is the interface written out; the Java class must declare the same
// names and signatures (the real-JVM test checks the two meet).
#ifdef QV_HAVE_JNI

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "AnsweredTarget.h"
#include "JniPlatformBackend.h"
#include "PlatformWrapper.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "services/CredentialStore.h"

extern "C" {
// Declared by hand so that the test can call them as plain functions. The names are the ones a JVM
// looks for: Java_, the package and class with underscores for dots, then the method. A static
// native receives its class as the second argument. C linkage keeps the names as written.
JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_facebookDidLogin(JNIEnv*, jclass,
                                                                                jstring);
JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_vkontakteDidLogin(JNIEnv*, jclass,
                                                                                 jstring, jstring);
JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_twitterDidLogin(JNIEnv*, jclass,
                                                                               jstring, jstring);
JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_twitterDidPostNative(JNIEnv*,
                                                                                    jclass);
JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_googlePlusDidLoginNative(JNIEnv*,
                                                                                        jclass);
JNIEXPORT void JNICALL Java_com_orvane_quorvel_PlatformWrapper_googlePlusDidPostNative(JNIEnv*,
                                                                                       jclass);
}

namespace {

// --- a JVM of paper ----------------------------------------------------------

struct FakeString {
    // UTF-16 code units, the form in which JNI passes string contents.
    std::u16string units;
};

struct Paper {
    std::vector<std::string> classes;  // FindClass names
    std::vector<std::string> lookups;  // "name signature" per GetStaticMethodID
    std::vector<std::string> calls;    // "name signature|argument|argument"
    // A deque, because adding at its end leaves earlier elements where they are. A vector could
    // move them and leave the jstring and jmethodID pointers already handed out dangling.
    std::deque<FakeString> strings;
    std::deque<std::string> methods;  // "name signature", a method id points at one
    int frames = 0;                   // local frames pushed and not yet popped
};
// The table functions are lambdas without captures, as plain function pointers must be, so they
// find the current test's record through this pointer. SetUp sets it before the backend is made.
Paper* g_paper = nullptr;

char g_class;  // the one class there is; its address is its reference

// The returned reference is the address of the stored string. It is released with the Paper, since
// DeleteLocalRef below does nothing.
jstring newString(const std::u16string& units) {
    g_paper->strings.push_back({units});
    return reinterpret_cast<jstring>(&g_paper->strings.back());
}

std::string utf8(jstring s) {
    if (!s) return "<null>";
    std::string out;
    for (char16_t u : reinterpret_cast<FakeString*>(s)->units) out += static_cast<char>(u);
    return out;  // the test's texts are ASCII
}

std::string record(jmethodID id, va_list args) {
    std::string line = *reinterpret_cast<std::string*>(id);
    const std::string sig = line.substr(line.find(' ') + 1);
    // Starts at 1 to step over the opening bracket.
    for (std::size_t i = 1; sig[i] != ')'; ++i) {
        if (sig[i] == 'I') {
            line += "|" + std::to_string(va_arg(args, jint));
        } else if (sig[i] == 'Z') {
            // A jboolean is widened to int when passed through "...", so it has to be read as int.
            line += va_arg(args, int) ? "|true" : "|false";
        } else if (sig[i] == 'L') {
            line += "|" + utf8(va_arg(args, jstring));
            // Jumps over the class name, whose letters could otherwise be taken for further
            // argument types.
            i = sig.find(';', i);
        }
    }
    g_paper->calls.push_back(line);
    return line;
}

// Fills in the entries the test provides and leaves the others null. If the bridge starts to use
// another JNI function, it needs an entry here, or the call goes through a null pointer.
JNINativeInterface_ makeEnvTable() {
    JNINativeInterface_ t{};
    t.FindClass = [](JNIEnv*, const char* name) -> jclass {
        g_paper->classes.push_back(name);
        // Whatever name is asked for, the answer is the same reference; the name itself is checked
        // through the recorded list.
        return reinterpret_cast<jclass>(&g_class);
    };
    // Local and global references are the same address here, so there is nothing to create or
    // free.
    t.NewGlobalRef = [](JNIEnv*, jobject o) { return o; };
    t.DeleteGlobalRef = [](JNIEnv*, jobject) {};
    t.DeleteLocalRef = [](JNIEnv*, jobject) {};
    // 0 means success. The count goes up here and down in PopLocalFrame, so a frame left open
    // shows as a number above 0.
    t.PushLocalFrame = [](JNIEnv*, jint) -> jint {
        ++g_paper->frames;
        return 0;
    };
    t.PopLocalFrame = [](JNIEnv*, jobject) -> jobject {
        --g_paper->frames;
        return nullptr;
    };
    t.GetStaticMethodID = [](JNIEnv*, jclass, const char* name, const char* sig) -> jmethodID {
        g_paper->lookups.push_back(std::string(name) + " " + sig);
        // The id points at its own copy of the name and signature, which is how record() later
        // knows what was called. The copy is needed because lookups is a vector that may move its
        // strings and is cleared between cases.
        g_paper->methods.push_back(g_paper->lookups.back());
        return reinterpret_cast<jmethodID>(&g_paper->methods.back());
    };
    // No exception is ever pending, so these tests follow the paths where the Java calls succeed.
    t.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
    t.ExceptionClear = [](JNIEnv*) {};
    t.NewString = [](JNIEnv*, const jchar* units, jsize n) {
        // Copies the units, so the string does not depend on the caller's buffer.
        return newString(std::u16string(reinterpret_cast<const char16_t*>(units), n));
    };
    t.GetStringLength = [](JNIEnv*, jstring s) -> jsize {
        return static_cast<jsize>(reinterpret_cast<FakeString*>(s)->units.size());
    };
    t.GetStringRegion = [](JNIEnv*, jstring s, jsize start, jsize n, jchar* out) {
        const std::u16string& u = reinterpret_cast<FakeString*>(s)->units;
        for (jsize i = 0; i < n; ++i) out[i] = u[static_cast<std::size_t>(start + i)];
    };
    // The C++ wrappers in jni.h forward their variadic calls to the entries ending in V, so those
    // are the ones to fill in.
    t.CallStaticVoidMethodV = [](JNIEnv*, jclass, jmethodID m, va_list a) { record(m, a); };
    t.CallStaticBooleanMethodV = [](JNIEnv*, jclass, jmethodID m, va_list a) -> jboolean {
        record(m, a);
        // The answer to each boolean method, which the isNight case expects; the sign-in cases get
        // it too.
        return JNI_TRUE;
    };
    t.CallStaticIntMethodV = [](JNIEnv*, jclass, jmethodID m, va_list a) -> jint {
        record(m, a);
        // An arbitrary number that the getCurrentDay case looks for, to show that the result comes
        // back unchanged.
        return 321;
    };
    return t;
}

const JNINativeInterface_ g_envTable = makeEnvTable();
// In C++ a JNIEnv is only a pointer to its function table, so pointing it at the table above is
// enough. Both are globals and outlive each test.
JNIEnv g_env = [] {
    JNIEnv env;
    env.functions = &g_envTable;
    return env;
}();

JNIInvokeInterface_ makeVmTable() {
    JNIInvokeInterface_ t{};
    // Reports any thread as already attached, so the bridge gets its environment without
    // AttachCurrentThread, which has no entry here.
    t.GetEnv = [](JavaVM*, void** env, jint) -> jint {
        *env = &g_env;
        return JNI_OK;
    };
    return t;
}
const JNIInvokeInterface_ g_vmTable = makeVmTable();
JavaVM g_vm = [] {
    JavaVM vm;
    vm.functions = &g_vmTable;
    return vm;
}();

using Screen = qvtest::AnsweredTarget;

class JniMethodTable : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the backend is made: that already looks up the Java class, and
        // FindClass writes to the Paper.
        g_paper = &paper;
        PlatformWrapper::setBackend(std::make_unique<JniPlatformBackend>(&g_vm));
        // Tokens that the natives store stay in memory and do not touch a real credential store.
        eng::CredentialStore::getInstance().useMemoryBackend();
    }
    void TearDown() override {
        // The backend goes before the pointer is cleared, so that anything it calls on its way out
        // still finds a Paper.
        PlatformWrapper::setBackend(nullptr);
        g_paper = nullptr;
    }
    Paper paper;
};

using P = PlatformWrapper::EventParams;

}  // namespace

TEST_F(JniMethodTable, EachOperationCallsItsStaticMethodByNameAndSignature) {
    // The class was looked up once, during SetUp, by its JNI name with slashes.
    EXPECT_EQ(paper.classes, (std::vector<std::string>{"com/orvane/quorvel/PlatformWrapper"}));
    // The value is a number here and reaches Java as the text "1234".
    P points{{"points", 1234}};
    // Each row gives an operation, the Java method it should reach and the arguments as record()
    // writes them. Java overloads differ only by signature: logEvent gains two strings when there
    // is a parameter and a Z when the event is timed, except that an untimed event uses the form
    // without the Z. An achievement value loses its fraction, so 99.9 arrives as 99.
    struct Case {
        std::function<void()> op;
        const char* name;
        const char* signature;
        const char* arguments;
    } cases[] = {
        {[] { PlatformWrapper::flurry_logEvent("A"); }, "logEvent", "(Ljava/lang/String;)V", "|A"},
        {[] { PlatformWrapper::flurry_logEvent("A", nullptr, true); }, "logEvent",
         "(Ljava/lang/String;Z)V", "|A|true"},
        {[&] { PlatformWrapper::flurry_logEvent("A", &points, false); }, "logEvent",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "|A|points|1234"},
        {[&] { PlatformWrapper::flurry_logEvent("A", &points, true); }, "logEvent",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V", "|A|points|1234|true"},
        {[] { PlatformWrapper::flurry_endTimedEvent("A"); }, "endTimedEvent",
         "(Ljava/lang/String;)V", "|A"},
        {[&] { PlatformWrapper::flurry_endTimedEvent("A", &points); }, "endTimedEvent",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "|A|points|1234"},
        {[] { PlatformWrapper::submitAchievement(99.9f, "ACH"); }, "submitAchievement",
         "(ILjava/lang/String;)V", "|99|ACH"},
        {[] { PlatformWrapper::submitScore(5000, "LB"); }, "submitScore", "(ILjava/lang/String;)V",
         "|5000|LB"},
        {[] { PlatformWrapper::showLeaderboardGC("LB"); }, "showLeaderboard",
         "(Ljava/lang/String;)V", "|LB"},
        {[] { PlatformWrapper::showAchievementsGC(); }, "showAchievements", "()V", ""},
        {[] { PlatformWrapper::loginInFacebook(true); }, "isFacebookLoggedIn", "(Z)Z", "|true"},
        {[] { PlatformWrapper::loginInVkontakte(false); }, "isVkLoggedIn", "(Z)Z", "|false"},
        {[] { PlatformWrapper::loginInTwitter(true); }, "isTwitterLoggedIn", "(Z)Z", "|true"},
        {[] { PlatformWrapper::loginInGooglePlus(false); }, "isGPlusLoggedIn", "(Z)Z", "|false"},
        {[] { PlatformWrapper::postToTwitter("T", "", nullptr, nullptr); }, "postToTwitter",
         "(Ljava/lang/String;)V", "|T"},
        {[] { PlatformWrapper::postToGooglePlus("G", nullptr, nullptr); }, "shareOnGPlus",
         "(Ljava/lang/String;)V", "|G"},
        {[] { PlatformWrapper::showRateAlert(); }, "showRateAlert", "()V", ""},
        {[] { PlatformWrapper::showReviewView(); }, "showReviewView", "()V", ""},
        {[] { PlatformWrapper::openURL("https://orvane.example"); }, "openURL",
         "(Ljava/lang/String;)V", "|https://orvane.example"},
        {[] { EXPECT_TRUE(PlatformWrapper::isNight()); }, "isNight", "()Z", ""},
        {[] { EXPECT_EQ(PlatformWrapper::getCurrentDay(), 321); }, "getCurrentDay", "()I", ""},
    };
    for (const Case& c : cases) {
        const std::string method = std::string(c.name) + " " + c.signature;
        SCOPED_TRACE(method);
        // Cleared for each row, so the comparisons below see just the calls of this operation.
        paper.lookups.clear();
        paper.calls.clear();
        c.op();
        // No name and signature pair occurs twice in the table, so one lookup is expected per row
        // whether or not ids are kept for later.
        EXPECT_EQ(paper.lookups, std::vector<std::string>{method});
        // Comparing whole lists also catches an operation that calls a second method besides the
        // right one.
        EXPECT_EQ(paper.calls, std::vector<std::string>{method + c.arguments});
        EXPECT_EQ(paper.frames, 0) << "every local frame is popped";
    }
}

TEST_F(JniMethodTable, TheExportedNativesStoreTheCredentialsAndCallTheReceivers) {
    auto& store = eng::CredentialStore::getInstance();
    Screen fb, vk, tw, gp;
    PlatformWrapper::loginInFacebook(true, &fb, Screen::cb());
    PlatformWrapper::loginInVkontakte(true, &vk, Screen::cb());
    PlatformWrapper::loginInTwitter(true, &tw, Screen::cb());
    PlatformWrapper::loginInGooglePlus(true, &gp, Screen::cb());
    jclass cls = reinterpret_cast<jclass>(&g_class);

    Java_com_orvane_quorvel_PlatformWrapper_facebookDidLogin(&g_env, cls, newString(u"fb-token"));
    Java_com_orvane_quorvel_PlatformWrapper_vkontakteDidLogin(&g_env, cls, newString(u"vk-token"),
                                                              newString(u"vk-user"));
    Java_com_orvane_quorvel_PlatformWrapper_twitterDidLogin(&g_env, cls, newString(u"tw-token"),
                                                            newString(u"tw-user"));
    Java_com_orvane_quorvel_PlatformWrapper_twitterDidPostNative(&g_env, cls);
    Java_com_orvane_quorvel_PlatformWrapper_googlePlusDidLoginNative(&g_env, cls);
    Java_com_orvane_quorvel_PlatformWrapper_googlePlusDidPostNative(&g_env, cls);
    // A null Java string keeps what is stored.
    Java_com_orvane_quorvel_PlatformWrapper_facebookDidLogin(&g_env, cls, nullptr);

    // The keys are spelled out instead of taken from PlatformWrapper's constants, so a changed
    // key, under which tokens stored earlier would no longer be found, makes the test fail.
    EXPECT_EQ(store.get("FB_TOKEN_ACCESS"), "fb-token");
    EXPECT_EQ(store.get("VK_TOKEN_ACCESS"), "vk-token");
    EXPECT_EQ(store.get("VK_USER_ID"), "vk-user");
    EXPECT_EQ(store.get("TW_TOKEN_ACCESS"), "tw-token");
    EXPECT_EQ(store.get("TW_USER_ID"), "tw-user");
    // One answer per native call: Facebook has two sign-ins, the second with a null token,
    // VKontakte has one, and Twitter and Google Plus each have a sign-in and a post. A receiver
    // therefore stays registered after its first answer, and the one given at sign-in hears about
    // posts as well.
    EXPECT_EQ(fb.answers, 2);
    EXPECT_EQ(vk.answers, 1);
    EXPECT_EQ(tw.answers, 2);
    EXPECT_EQ(gp.answers, 2);
}

#endif  // QV_HAVE_JNI
