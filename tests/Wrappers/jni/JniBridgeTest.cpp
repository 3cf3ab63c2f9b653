// The bridge against the real Java side in a real JVM: each native operation
// must reach its Java method by its exact name and signature, and Java's
// answers must come back through the exported natives.
#include <gtest/gtest.h>
#include <jni.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <regex>
#include <thread>

#include "AnsweredTarget.h"
#include "JniPlatformBackend.h"
#include "PlatformWrapper.h"
#include "base/Log.h"
#include "services/CredentialStore.h"

namespace {

JavaVM* g_vm = nullptr;
// Belongs to the main thread, which creates the JVM. A JNIEnv is valid only on its own thread, so
// worker threads must not use this one.
JNIEnv* g_env = nullptr;

// Googletest runs this once, before the first test. JNI supports one VM in a process, so all tests
// share it, and it is left running until the process ends.
class Jvm : public ::testing::Environment {
public:
    void SetUp() override {
        // The options keep bare pointers into these two strings, so they are named variables that
        // live until the VM has been created.
        std::string classPath = std::string("-Djava.class.path=") + QV_JAVA_CLASS_PATH;
        // Where System.loadLibrary("quorvel") finds libquorvel.so, as on a phone.
        std::string libraryPath = std::string("-Djava.library.path=") + QV_JAVA_LIBRARY_PATH;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>(libraryPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},  // JNI misuse becomes a fatal error
        };
        // Zeroing leaves ignoreUnrecognized at JNI_FALSE, so an option the VM does not know makes
        // creation fail and is not silently skipped.
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args), JNI_OK);
    }
};

// Calls a static Java method of one of the test's classes; a Java exception fails the test.
jobject callJava(const char* cls, const char* name, const char* sig,
                 std::function<jobject(jclass, jmethodID)> call) {
    jclass c = g_env->FindClass(cls);
    EXPECT_NE(c, nullptr) << cls;
    if (!c) {
        // A failed FindClass leaves a Java exception pending, and most JNI calls are illegal until
        // it is cleared.
        g_env->ExceptionDescribe();
        g_env->ExceptionClear();
        return nullptr;
    }
    jmethodID m = g_env->GetStaticMethodID(c, name, sig);
    EXPECT_NE(m, nullptr) << name << sig;
    jobject result = nullptr;
    // Without a method id the call is skipped. The NoSuchMethodError left by the lookup is still
    // pending then, and the check below reports and clears it.
    if (m) result = call(c, m);
    if (g_env->ExceptionCheck()) {
        g_env->ExceptionDescribe();
        g_env->ExceptionClear();
        ADD_FAILURE() << "Java threw in " << name;
    }
    // The main thread does not return into Java, which would free its local references, so they
    // are deleted by hand. The result is a local reference too, and deleting it is the caller's
    // job.
    g_env->DeleteLocalRef(c);
    return result;
}

// JNI class lookup wants slashes where Java source has dots.
const char* kRecorder = "com/orvane/quorvel/RecordingServices";
const char* kBridge = "com/orvane/quorvel/PlatformWrapper";

// For methods whose result is not wanted. callJava needs a jobject, hence the null; call may be
// captured by reference because callJava runs the lambda before it returns.
void recorder(const char* name, const char* sig, std::function<void(jclass, jmethodID)> call) {
    callJava(kRecorder, name, sig, [&](jclass c, jmethodID m) {
        call(c, m);
        return nullptr;
    });
}

// Fetches the recorder's text, one newline after each call, and leaves the recorder empty, so each
// check starts afresh.
std::string takeCalls() {
    jobject s = callJava(kRecorder, "takeCalls", "()Ljava/lang/String;",
                         [](jclass c, jmethodID m) { return g_env->CallStaticObjectMethod(c, m); });
    // A null string from Java turns into visible text, so it cannot pass for an empty record.
    std::string out = jniToUtf8(g_env, static_cast<jstring>(s)).value_or("<null>");
    g_env->DeleteLocalRef(s);
    return out;
}

// The Java side reporting an answer: PlatformWrapper.<name>(strings...).
void javaAnswers(const char* name, std::vector<const char*> strings) {
    // The signature grows with the number of strings: none gives "()V", and two give
    // "(Ljava/lang/String;Ljava/lang/String;)V".
    std::string sig = "(";
    for (size_t i = 0; i < strings.size(); ++i) sig += "Ljava/lang/String;";
    sig += ")V";
    callJava(kBridge, name, sig.c_str(), [&](jclass c, jmethodID m) {
        std::vector<jstring> js;
        // A null entry goes to Java as null, which is how a test sends an answer without a token.
        for (const char* s : strings) js.push_back(s ? jniFromUtf8(g_env, s) : nullptr);
        // JNI's variadic calls cannot take a vector, so each argument count has its own line. A
        // native with more than two strings needs another one.
        if (js.empty()) g_env->CallStaticVoidMethod(c, m);
        if (js.size() == 1) g_env->CallStaticVoidMethod(c, m, js[0]);
        if (js.size() == 2) g_env->CallStaticVoidMethod(c, m, js[0], js[1]);
        // DeleteLocalRef is one of the few JNI calls allowed with an exception pending, so this
        // may run before callJava checks for one.
        for (jstring s : js) g_env->DeleteLocalRef(s);
        return nullptr;
    });
}

using Screen = qvtest::AnsweredTarget;

class JniBridge : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops the test here if no JVM came up, before g_env is used.
        ASSERT_NE(g_vm, nullptr);
        // The method returns an object, so the call must be the Object variant to agree with the
        // signature. The reference itself is not needed and is dropped at once.
        recorder("install", "()Lcom/orvane/quorvel/RecordingServices;", [](jclass c, jmethodID m) {
            g_env->DeleteLocalRef(g_env->CallStaticObjectMethod(c, m));
        });
        // The first load runs the library's JNI_OnLoad, which sets the bridge up.
        recorder("loadGameLibrary", "()V",
                 [](jclass c, jmethodID m) { g_env->CallStaticVoidMethod(c, m); });
        eng::CredentialStore::getInstance().useMemoryBackend();
    }
    // A test that chose another class leaves the bridge as loading made it.
    void TearDown() override {
        // Loading a library a second time does nothing, so JNI_OnLoad will not run again for the
        // next test and the usual backend has to be built by hand.
        PlatformWrapper::setBackend(std::make_unique<JniPlatformBackend>(g_vm));
    }
};

// Java threads alive in the main thread group, where attached threads go.
int javaThreadCount() {
    jclass thread = g_env->FindClass("java/lang/Thread");
    jmethodID count = g_env->GetStaticMethodID(thread, "activeCount", "()I");
    // activeCount looks at the group of the calling thread, so the number is meaningful only from
    // the main thread, which g_env demands anyway.
    const int n = g_env->CallStaticIntMethod(thread, count);
    g_env->DeleteLocalRef(thread);
    return n;
}

using P = PlatformWrapper::EventParams;

}  // namespace

// Nothing but loading the library, as the application does, points the
// bridge at Java.
TEST_F(JniBridge, LoadingTheLibrarySelectsTheJavaBridge) {
    // The pointer form of the cast gives null for any other backend, so the check fails cleanly
    // where a reference cast would throw.
    EXPECT_NE(dynamic_cast<JniPlatformBackend*>(&PlatformWrapper::backend()), nullptr);
    PlatformWrapper::showAchievementsGC();
    EXPECT_EQ(takeCalls(), "showAchievements()\n");
}

// A call from a thread of the game's own (not a Java thread) attaches it for
// the call; the thread is detached when it ends, so the JVM forgets it.
TEST_F(JniBridge, AThreadTheBridgeAttachesIsDetachedWhenItEnds) {
    // Only the difference from this number matters, so the threads the JVM runs for itself do not
    // disturb the test.
    const int before = javaThreadCount();
    std::mutex m;
    std::condition_variable cv;
    // Both flags are guarded by m and hold the worker between its call and its end: it sets
    // called, then waits for counted, so the main thread can count while the worker is still
    // alive.
    bool called = false, counted = false;
    std::thread worker([&] {
        PlatformWrapper::submitScore(7, "LB_STAGE_2");
        std::unique_lock<std::mutex> lock(m);
        called = true;
        cv.notify_all();
        // The predicate covers a wakeup without cause, and also a counted flag that was set before
        // the wait began.
        cv.wait(lock, [&] { return counted; });
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return called; });
    }
    // The worker's call has already returned and the worker is parked in its wait, yet it still
    // counts: the attachment lasts as long as the thread, not just the call.
    EXPECT_EQ(javaThreadCount(), before + 1) << "attached while it runs";
    {
        std::lock_guard<std::mutex> lock(m);
        counted = true;
    }
    cv.notify_all();
    // Detaching is part of the thread's end, so the second count has to wait for the join.
    worker.join();
    EXPECT_EQ(javaThreadCount(), before) << "detached when it ended";
    EXPECT_EQ(takeCalls(), "submitScore(int,String)|7|LB_STAGE_2\n");
}

TEST_F(JniBridge, EveryNativeOperationReachesItsJavaMethod) {
    // The second key must not reach Java: the rows below expect points|1234 alone, with the number
    // sent as text.
    P points{{"points", 1234}, {"stage", 3}};
    Screen screen;
    struct Case {
        // std::function lets lambdas with and without captures, which all have different types,
        // share one table.
        std::function<void()> op;
        // The method with its parameter types, then the argument values, parted by bars. The types
        // tell overloads apart: with or without points, and timed or not, logEvent has four forms,
        // and each has a row.
        const char* java;
    } cases[] = {
        {[] { PlatformWrapper::flurry_logEvent("ShowMainMenu"); }, "logEvent(String)|ShowMainMenu"},
        {[] { PlatformWrapper::flurry_logEvent("StartMainMode_3", nullptr, true); },
         "logEvent(String,boolean)|StartMainMode_3|true"},
        {[&] { PlatformWrapper::flurry_logEvent("EndStepMode_white", &points, false); },
         "logEvent(String,String,String)|EndStepMode_white|points|1234"},
        {[&] { PlatformWrapper::flurry_logEvent("StartMainMode_4", &points, true); },
         "logEvent(String,String,String,boolean)|StartMainMode_4|points|1234|true"},
        {[] { PlatformWrapper::flurry_endTimedEvent("StartMinigame_White"); },
         "endTimedEvent(String)|StartMinigame_White"},
        {[&] { PlatformWrapper::flurry_endTimedEvent("StartMainMode_3", &points); },
         "endTimedEvent(String,String,String)|StartMainMode_3|points|1234"},
        {[] { PlatformWrapper::submitAchievement(99.9f, "ACH_CHAIN_15"); },
         "submitAchievement(int,String)|99|ACH_CHAIN_15"},
        {[] { PlatformWrapper::submitAchievement(150.f, "ACH_GAMES_FINISHED"); },
         "submitAchievement(int,String)|150|ACH_GAMES_FINISHED"},
        {[] { PlatformWrapper::submitScore(98765, "LB_STAGE_0"); },
         "submitScore(int,String)|98765|LB_STAGE_0"},
        {[] { PlatformWrapper::showLeaderboardGC("LB_MOVES_1"); },
         "showLeaderboard(String)|LB_MOVES_1"},
        {[] { PlatformWrapper::showAchievementsGC(); }, "showAchievements()"},
        {[&] { PlatformWrapper::loginInFacebook(true, &screen, Screen::cb()); },
         "isFacebookLoggedIn(boolean)|true"},
        {[] { PlatformWrapper::loginInVkontakte(false); }, "isVkLoggedIn(boolean)|false"},
        {[&] { PlatformWrapper::loginInTwitter(true, &screen, Screen::cb()); },
         "isTwitterLoggedIn(boolean)|true"},
        {[] { PlatformWrapper::loginInGooglePlus(false); }, "isGPlusLoggedIn(boolean)|false"},
        // Text outside the BMP must arrive whole, not as modified UTF-8.
        {[&] { PlatformWrapper::postToTwitter("Счёт 1234 🎉", "unused", &screen, Screen::cb()); },
         "postToTwitter(String)|Счёт 1234 🎉"},
        {[&] { PlatformWrapper::postToGooglePlus("점수 𝄞", &screen, Screen::cb()); },
         "shareOnGPlus(String)|점수 𝄞"},
        {[] { PlatformWrapper::showRateAlert(); }, "showRateAlert()"},
        {[] { PlatformWrapper::showReviewView(); }, "showReviewView()"},
        {[] { PlatformWrapper::openURL("https://orvane.example/quorvel"); },
         "openURL(String)|https://orvane.example/quorvel"},
        {[] { PlatformWrapper::isNight(); }, "isNight()"},
        {[] { PlatformWrapper::getCurrentDay(); }, "getCurrentDay()"},
    };
    // Stays open across all rows, so a message from any of them, such as a failed method lookup,
    // breaks the check after the loop.
    eng::LogCapture cap;
    for (const auto& c : cases) {
        c.op();
        // The whole text is compared, so a row also fails if its operation calls a second Java
        // method.
        EXPECT_EQ(takeCalls(), std::string(c.java) + "\n");
    }
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(cap.lines().empty()) << cap.lines().front();
    EXPECT_EQ(screen.answers, 1);  // postToTwitter calls its receiver at once
}

TEST_F(JniBridge, JavaAnswersComeBack) {
    // False and 1 are also what a failed call gives, as the test with missing methods shows. It
    // takes the changed values further down to prove that Java's own answers come through.
    EXPECT_FALSE(PlatformWrapper::isNight());
    EXPECT_EQ(PlatformWrapper::getCurrentDay(), 1);
    recorder("setNight", "(Z)V",
             [](jclass c, jmethodID m) { g_env->CallStaticVoidMethod(c, m, JNI_TRUE); });
    recorder("setDay", "(I)V",
             [](jclass c, jmethodID m) { g_env->CallStaticVoidMethod(c, m, jint(19783)); });
    EXPECT_TRUE(PlatformWrapper::isNight());
    EXPECT_EQ(PlatformWrapper::getCurrentDay(), 19783);

    // The questions are the names of the Java methods, and each is set to true; the logins further
    // down pass no receiver, since only the returned answer matters.
    for (const char* question :
         {"isFacebookLoggedIn", "isVkLoggedIn", "isTwitterLoggedIn", "isGPlusLoggedIn"}) {
        recorder("setAnswer", "(Ljava/lang/String;Z)V", [&](jclass c, jmethodID m) {
            // The names are plain ASCII, for which modified UTF-8 and UTF-8 are the same, so
            // NewStringUTF will do here.
            jstring q = g_env->NewStringUTF(question);
            g_env->CallStaticVoidMethod(c, m, q, JNI_TRUE);
            g_env->DeleteLocalRef(q);
        });
    }
    EXPECT_TRUE(PlatformWrapper::loginInFacebook(false));
    EXPECT_TRUE(PlatformWrapper::loginInVkontakte(false));
    EXPECT_TRUE(PlatformWrapper::loginInTwitter(false));
    EXPECT_TRUE(PlatformWrapper::loginInGooglePlus(false));
    takeCalls();
}

TEST_F(JniBridge, ExceptionInJavaIsClearedAndNoted) {
    eng::LogCapture cap;
    // The recorder throws for this id and does not record the call, so only the second score
    // appears in the last check.
    PlatformWrapper::submitScore(5, "!throw");
    EXPECT_TRUE(cap.contains("Java method submitScore failed"));
    // With an exception still pending this call would break JNI's rules, so it also shows that the
    // first call cleared its own.
    PlatformWrapper::submitScore(6, "LB_STAGE_1");  // the next call works as ever
    EXPECT_EQ(takeCalls(), "submitScore(int,String)|6|LB_STAGE_1\n");
}

// A class whose methods are missing or have the wrong signatures, and a class
// that is not there at all: nothing is called and the answers are the defaults.
TEST_F(JniBridge, MissingJavaMethodsTakeTheFailurePath) {
    // Only the presence of points matters here: it steers the calls to the overloads that take a
    // key and a value.
    P points{{"points", 10}};
    struct Case {
        // Names the row in failure messages, since the logged line is the same for each apart from
        // its number.
        const char* what;
        std::function<void()> op;
    } cases[] = {
        {"logEvent", [] { PlatformWrapper::flurry_logEvent("A"); }},
        {"logEvent timed", [] { PlatformWrapper::flurry_logEvent("A", nullptr, true); }},
        {"logEvent points", [&] { PlatformWrapper::flurry_logEvent("A", &points, false); }},
        {"logEvent points timed", [&] { PlatformWrapper::flurry_logEvent("A", &points, true); }},
        {"endTimedEvent", [] { PlatformWrapper::flurry_endTimedEvent("A"); }},
        {"endTimedEvent points", [&] { PlatformWrapper::flurry_endTimedEvent("A", &points); }},
        {"submitAchievement", [] { PlatformWrapper::submitAchievement(50.f, "ACH"); }},
        {"submitScore", [] { PlatformWrapper::submitScore(1, "LB"); }},
        {"showLeaderboard", [] { PlatformWrapper::showLeaderboardGC("LB"); }},
        {"showAchievements", [] { PlatformWrapper::showAchievementsGC(); }},
        {"isFacebookLoggedIn", [] { EXPECT_FALSE(PlatformWrapper::loginInFacebook(true)); }},
        {"isVkLoggedIn", [] { EXPECT_FALSE(PlatformWrapper::loginInVkontakte(true)); }},
        {"isTwitterLoggedIn", [] { EXPECT_FALSE(PlatformWrapper::loginInTwitter(true)); }},
        {"isGPlusLoggedIn", [] { EXPECT_FALSE(PlatformWrapper::loginInGooglePlus(true)); }},
        {"shareOnGPlus", [] { PlatformWrapper::postToGooglePlus("t", nullptr, nullptr); }},
        {"showRateAlert", [] { PlatformWrapper::showRateAlert(); }},
        {"showReviewView", [] { PlatformWrapper::showReviewView(); }},
        {"openURL", [] { PlatformWrapper::openURL("https://orvane.example"); }},
        {"isNight", [] { EXPECT_FALSE(PlatformWrapper::isNight()); }},
        {"getCurrentDay", [] { EXPECT_EQ(PlatformWrapper::getCurrentDay(), 1); }},
    };
    // The whole line must match, not just a part: "JniPlatformBackend.cpp 120: error to get
    // methodInfo" does, while a number 0 or any text after it does not.
    const std::regex failureLine(R"(JniPlatformBackend\.cpp [1-9][0-9]*: error to get methodInfo)");
    for (const char* cls :
         {"com/orvane/quorvel/test/IncompleteWrapper", "com/orvane/quorvel/Missing"}) {
        SCOPED_TRACE(cls);
        {
            // Has its own scope, so messages from building the backend stay apart from those of
            // the single operations.
            eng::LogCapture construction;
            PlatformWrapper::setBackend(std::make_unique<JniPlatformBackend>(g_vm, cls));
        }
        for (const auto& c : cases) {
            // A new capture for each row, so the count below belongs to one operation.
            eng::LogCapture cap;
            c.op();
            // Exactly one message is wanted for each failed operation. ASSERT ends the test on any
            // other count, so the next line does not index an empty list.
            ASSERT_EQ(cap.lines().size(), 1u) << c.what;
            EXPECT_TRUE(std::regex_match(cap.lines()[0], failureLine))
                << c.what << ": " << cap.lines()[0];
        }
        // Twitter's receiver is called even without its Java method.
        Screen screen;
        eng::LogCapture cap;
        PlatformWrapper::postToTwitter("t", "", &screen, Screen::cb());
        EXPECT_EQ(screen.answers, 1);
        EXPECT_TRUE(cap.contains("error to get methodInfo"));
    }
    EXPECT_EQ(takeCalls(), "");  // the real class heard nothing
}

TEST_F(JniBridge, JavaCallsTheNativesWhichStoreCredentialsAndCallReceivers) {
    auto& store = eng::CredentialStore::getInstance();
    // One screen for each network, so an answer that goes to the wrong receiver shows in the
    // counts.
    Screen fb, vk, tw, gp;
    PlatformWrapper::loginInFacebook(true, &fb, Screen::cb());
    PlatformWrapper::loginInVkontakte(true, &vk, Screen::cb());
    PlatformWrapper::loginInTwitter(true, &tw, Screen::cb());
    PlatformWrapper::loginInGooglePlus(true, &gp, Screen::cb());
    eng::LogCapture cap;

    // The answers come back on this same thread before javaAnswers returns, so the results can be
    // checked without waiting. The ä and the emoji test the conversion of text outside ASCII and
    // outside the BMP.
    javaAnswers("onFacebookLogin", {"FB-secret-ä"});
    javaAnswers("onVkontakteLogin", {"VK-secret", "VK-user-1"});
    javaAnswers("onTwitterLogin", {"TW-secret-🎉", "TW-user-2"});
    javaAnswers("onTwitterPost", {});
    javaAnswers("onGooglePlusLogin", {});
    javaAnswers("onGooglePlusPost", {});

    EXPECT_EQ(store.get("FB_TOKEN_ACCESS"), "FB-secret-ä");
    EXPECT_EQ(store.get("VK_TOKEN_ACCESS"), "VK-secret");
    EXPECT_EQ(store.get("VK_USER_ID"), "VK-user-1");
    EXPECT_EQ(store.get("TW_TOKEN_ACCESS"), "TW-secret-🎉");
    EXPECT_EQ(store.get("TW_USER_ID"), "TW-user-2");
    EXPECT_EQ(fb.answers, 1);
    EXPECT_EQ(vk.answers, 1);
    EXPECT_EQ(tw.answers, 2);  // login and post share the receiver
    EXPECT_EQ(gp.answers, 2);

    // The screen has gone before the late answer: only the credentials change.
    PlatformWrapper::removeRequestWithTarget(&vk);
    javaAnswers("onVkontakteLogin", {"VK-secret-late", "VK-user-3"});
    EXPECT_EQ(vk.answers, 1);
    EXPECT_EQ(store.get("VK_TOKEN_ACCESS"), "VK-secret-late");
    EXPECT_EQ(store.get("VK_USER_ID"), "VK-user-3");

    // A null token from Java keeps what we have.
    javaAnswers("onFacebookLogin", {nullptr});
    EXPECT_EQ(store.get("FB_TOKEN_ACCESS"), "FB-secret-ä");
    // The missing token does not hold back the answer: the receiver is called a second time.
    EXPECT_EQ(fb.answers, 2);

    // The credentials sent above, the late ones included, contain one of these two fragments, so
    // finding neither shows that no value was logged.
    for (const auto& line : cap.lines())
        for (const char* secret : {"secret", "user-"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    // Clears the login questions recorded at the start of this test.
    takeCalls();
}

// Googletest's ready-made main would not register the JVM, which has to happen before
// RUN_ALL_TESTS. Googletest takes ownership of the Jvm object, so it must not be deleted here.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Jvm);
    return RUN_ALL_TESTS();
}
