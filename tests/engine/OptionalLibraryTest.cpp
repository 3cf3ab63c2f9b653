// SDL_mixer and libcurl are opened on first use. When either cannot be, the
// game goes on without it: silent, and with every request failing through
// the normal failure path.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Ref.h"
#include "services/AudioEngine.h"
#include "services/CurlLibrary.h"
#include "services/HttpClient.h"
#include "services/MixerLibrary.h"

using namespace eng;

namespace {

AudioEngine& audio() {
    return AudioEngine::getInstance();
}

// Points both loaders elsewhere for one test and back at the real libraries
// after it.
class OptionalLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio().end();
        HttpClient::destroyInstance();
    }
    void TearDown() override {
        audio().end();
        HttpClient::destroyInstance();
        MainThreadQueue::getInstance().runPending();
        setMixerLibraryFile(nullptr);
        setCurlLibraryFile(nullptr);
    }
};

TEST_F(OptionalLibraryTest, AMixerLibraryThatCannotBeUsedIsNamedWithWhatIsWrong) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"libqv-absent-mixer.so.0", "cannot load libqv-absent-mixer.so.0"},
        // A library that is there but is not the mixer.
        {"libz.so.1", "libz.so.1 has no function Mix_Init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        setMixerLibraryFile(c.file);
        std::string error;
        EXPECT_EQ(mixerLibrary(error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    setMixerLibraryFile(nullptr);
    std::string error;
    EXPECT_NE(mixerLibrary(error), nullptr) << error;
}

TEST_F(OptionalLibraryTest, WithoutTheMixerTheGamePlaysSilently) {
    setMixerLibraryFile("libqv-absent-mixer.so.0");
    LogCapture logs;
    EXPECT_STREQ(audio().backendName(), "null");
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("libqv-absent-mixer.so.0"), std::string::npos)
        << logs.lines()[0];
    EXPECT_NE(logs.lines()[0].find("sounds are off"), std::string::npos) << logs.lines()[0];
    // Playing and stopping go on against the silent backend.
    audio().playBackgroundMusic("sounds/none.wav", true);
    audio().stopBackgroundMusic(true);
    audio().stopAllEffects();
}

struct Outcome : Ref {
    void onResponse(HttpClient*, HttpResponse* response) {
        ++calls;
        succeeded = response->isSucceed();
        error = response->getErrorBuffer();
    }
    int calls = 0;
    bool succeeded = true;
    std::string error;
};

TEST_F(OptionalLibraryTest, WithoutLibcurlEveryRequestFailsThroughItsReceiver) {
    if (!setCurlLibraryFile("libqv-absent-curl.so.4")) GTEST_SKIP() << "this build links libcurl";
    LogCapture logs;
    auto* outcome = new Outcome;
    for (int i = 0; i < 2; ++i) {
        HttpRequest* r = HttpRequest::create();
        r->setUrl("http://127.0.0.1:9/me?access_token=SECRET");
        r->setResponseCallback(outcome, httpresponse_selector(&Outcome::onResponse));
        HttpClient::getInstance()->send(r);
    }
    // Sending loads nothing: the worker's thread loads libcurl, so the game's
    // frame never waits for it.
    for (const auto& line : logs.lines())
        EXPECT_EQ(line.find("requests fail"), std::string::npos) << "said while sending: " << line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (outcome->calls < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        MainThreadQueue::getInstance().runPending();
    }
    EXPECT_EQ(outcome->calls, 2);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_NE(outcome->error.find("libqv-absent-curl.so.4"), std::string::npos) << outcome->error;
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
    // One line for the library, one for each failed request; no token.
    int libraryLines = 0;
    for (const auto& line : logs.lines())
        if (line.find("requests fail") != std::string::npos) ++libraryLines;
    EXPECT_EQ(libraryLines, 1);
    EXPECT_FALSE(logs.contains("SECRET"));
    outcome->release();
}

}  // namespace
