// What the game is told from outside, recorded and played back: the platform
// bridge's answers (night, day, signed in) and the HTTP client's answers. A
// replay answers from the recording and reaches neither the platform nor the
// network; a question the recording did not ask is reported.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ReplayPlatformBackend.h"
#include "SilentPlatformBackend.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "services/HttpClient.h"
#include "services/HttpRequest.h"
#include "services/HttpResponse.h"

namespace {

using K = ReplayEvent::Kind;

// A platform whose answers a test sets, counting what reaches it.
class ScriptedPlatform : public SilentPlatformBackend {
public:
    bool isNight() override { return night; }
    int getCurrentDay() override { return day; }
    bool isLoggedIn(SocialNetwork network, bool) override {
        return network == SocialNetwork::Vkontakte;
    }
    void submitScore(int, const std::string&) override { ++scores; }
    bool night = true;
    int day = 20446;
    int scores = 0;
};

}  // namespace

TEST(ReplayPlatformBackend, RecordsTheAnswersAndPlaysThemBackInOrder) {
    auto platform = std::make_unique<ScriptedPlatform>();
    ScriptedPlatform* real = platform.get();
    std::vector<ReplayEvent> recorded;
    ReplayPlatformBackend recording(std::move(platform),
                                    [&](const ReplayEvent& e) { recorded.push_back(e); });
    EXPECT_TRUE(recording.isNight());
    EXPECT_EQ(recording.getCurrentDay(), 20446);
    EXPECT_TRUE(recording.isLoggedIn(SocialNetwork::Vkontakte, true));
    EXPECT_FALSE(recording.isLoggedIn(SocialNetwork::Facebook, false));
    recording.submitScore(5, "LB_STAGE");
    EXPECT_EQ(real->scores, 1) << "a recorded game still reaches the platform";
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0].kind, K::Night);
    EXPECT_EQ(recorded[1].value, 20446);
    EXPECT_EQ(recorded[2].asked, 1);
    EXPECT_EQ(recorded[3].finger, static_cast<int>(SocialNetwork::Facebook));

    // The real answers have changed since: the replay does not ask them.
    real->night = false;
    real->day = 1;
    std::vector<std::string> mismatches;
    ReplayPlatformBackend replaying(std::deque<ReplayEvent>(recorded.begin(), recorded.end()),
                                    [&](const std::string& m) { mismatches.push_back(m); });
    EXPECT_TRUE(replaying.isNight());
    EXPECT_EQ(replaying.getCurrentDay(), 20446);
    EXPECT_TRUE(replaying.isLoggedIn(SocialNetwork::Vkontakte, true));
    replaying.submitScore(5, "LB_STAGE");
    EXPECT_EQ(real->scores, 1) << "a replay reaches no platform";
    EXPECT_TRUE(mismatches.empty());
    // The recording asked about Facebook without a sign-in; this asks with one.
    EXPECT_FALSE(replaying.isLoggedIn(SocialNetwork::Facebook, true));
    ASSERT_EQ(mismatches.size(), 1u);
    EXPECT_NE(mismatches[0].find("login 0 1 0"), std::string::npos) << mismatches[0];
    // Past the end of the recording every question is one it did not ask.
    ReplayPlatformBackend ended(std::deque<ReplayEvent>{},
                                [&](const std::string& m) { mismatches.push_back(m); });
    EXPECT_FALSE(ended.isNight());
    ASSERT_EQ(mismatches.size(), 2u);
    EXPECT_NE(mismatches[1].find("asked nothing more"), std::string::npos) << mismatches[1];
}

TEST(ReplayHttp, AnOfflineClientWaitsForTheRecordedAnswer) {
    auto* http = eng::HttpClient::getInstance();
    std::vector<std::pair<std::uint64_t, long>> observed;
    http->setDeliveryObserver([&](std::uint64_t serial, const eng::HttpClient::Result& r) {
        observed.emplace_back(serial, r.code);
    });
    http->setOffline(true);

    struct Owner : eng::Ref {};
    eng::RefPtr<Owner> owner(new Owner);
    owner->release();  // the RefPtr holds the one reference
    std::vector<std::string> bodies;
    auto send = [&](const char* url) {
        eng::HttpRequest* request = eng::HttpRequest::create();
        request->setUrl(url);
        request->setResponseCallback(owner.get(), [&](eng::HttpClient*, eng::HttpResponse* r) {
            bodies.emplace_back(r->getResponseData().begin(), r->getResponseData().end());
        });
        http->send(request);
    };
    send("https://127.0.0.1:9/never");
    send("https://127.0.0.1:9/either");
    EXPECT_EQ(http->pendingCount(), 2u);
    for (int i = 0; i < 5; ++i) eng::Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_TRUE(bodies.empty()) << "nothing went out, nothing came back";

    // Requests are numbered from 1 in the order sent (no other test here sends
    // one); the recording's answers may come in any order.
    eng::HttpClient::Result second;
    second.code = 200;
    second.data = {'o', 'k'};
    EXPECT_TRUE(http->deliverRecorded(2, second));
    eng::HttpClient::Result first;
    first.error = "Connection refused";
    EXPECT_TRUE(http->deliverRecorded(1, first));
    EXPECT_FALSE(http->deliverRecorded(3, first)) << "no third request is waiting";
    EXPECT_EQ(http->pendingCount(), 0u);
    EXPECT_EQ(bodies, (std::vector<std::string>{"ok", ""}));
    EXPECT_EQ(observed, (std::vector<std::pair<std::uint64_t, long>>{{2, 200}, {1, -1}}));

    http->setOffline(false);
    http->setDeliveryObserver(nullptr);
    eng::Director::getInstance().reset();
}
