#pragma once
// The Android backend: every call becomes a static method of the Java class
// "com/orvane/quorvel/PlatformWrapper". The JVM is handed to us (by the
// application when the library loads, or by a test that starts one); this
// code only uses the JNI function tables, so the game does not link the JVM.
//
// A method that cannot be found writes "<file> <line>: error to get
// methodInfo" and nothing happens: questions then answer false, and the day
// is 1. A Java exception is cleared and noted in one line; it is not
// reported back.
//
// The Java side's answers come back through the exported natives
// Java_com_orvane_quorvel_PlatformWrapper_* (defined with this backend) and
// land in PlatformWrapper; Java calls them on the game's thread.
#include <jni.h>

#include <optional>
#include <source_location>
#include <string>

#include "PlatformBackend.h"

class JniPlatformBackend : public PlatformBackend {
public:
    static constexpr const char* kClassName = "com/orvane/quorvel/PlatformWrapper";

    // Looks the class up at once and keeps it: on Android, do this from
    // JNI_OnLoad or a Java thread, where the application's class loader
    // answers FindClass. A missing class is logged here and every later call
    // takes the missing-method path.
    explicit JniPlatformBackend(JavaVM* vm, const char* className = kClassName);
    ~JniPlatformBackend() override;
    JniPlatformBackend(const JniPlatformBackend&) = delete;
    JniPlatformBackend& operator=(const JniPlatformBackend&) = delete;

    void logEvent(const std::string& name, const EventParameter* parameter, bool timed) override;
    void endTimedEvent(const std::string& name, const EventParameter* parameter) override;
    void submitAchievement(int value, const std::string& id) override;
    void submitScore(int score, const std::string& id) override;
    void showLeaderboard(const std::string& id) override;
    void showAchievements() override;
    bool isLoggedIn(SocialNetwork network, bool login) override;
    void postToTwitter(const std::string& text) override;
    void shareOnGPlus(const std::string& text) override;
    void showRateAlert() override;
    void showReviewView() override;
    void openURL(const std::string& url) override;
    bool isNight() override;
    int getCurrentDay() override;

private:
    class Call;
    JavaVM* vm_;
    jclass class_ = nullptr;
};

// Java strings to and from our UTF-8 (through UTF-16, see Utf16.h). A null
// Java string reads as nullopt.
std::optional<std::string> jniToUtf8(JNIEnv* env, jstring text);
jstring jniFromUtf8(JNIEnv* env, const std::string& text);
