/*
 * Tests posts to two social networks through HttpManager against a loopback SocialServer, from the
 * query and form that go out to the callback that gets the answer. The fixture logs in with
 * awkward credentials, use() points both API addresses at the server, and a test then sends and
 * pumps the main-thread queue until the answers are in. A callback lands in a Receiver, which
 * writes to a Posted that the test reads. use() has to come before the first send. The log is
 * captured for the whole test, because TearDown searches all of it for tokens.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "HttpManager.h"
#include "LocalizedString.h"
#include "PlatformWrapper.h"
#include "QvSocialConfig.h"
#include "QvSocialPosts.h"
#include "SilentPlatformBackend.h"
#include "SocialServer.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "services/Application.h"
#include "services/CredentialStore.h"
#include "services/HttpClient.h"

using namespace std::chrono_literals;
using qvtest::SocialServer;
using Type = eng::HttpRequest::Type;

namespace {

// Credentials with the characters that would break a query left unencoded.
const std::string kFbToken = "EAAB&tok=en+1%/#\xD0\x96";
// Worked out by hand, so that the encoder is not checked against itself: "&" is %26, "=" is %3D,
// "+" is %2B, "%" is %25, "/" is %2F, "#" is %23, and the last two bytes are escaped one by one.
const std::string kFbTokenEncoded = "EAAB%26tok%3Den%2B1%25%2F%23%D0%96";
const std::string kVkToken = "vk1.a+b/c=d";
const std::string kVkTokenEncoded = "vk1.a%2Bb%2Fc%3Dd";
// Left unencoded, this would split into owner_id=77 and a second owner_id=1.
const std::string kVkUser = "77&owner_id=1";
const std::string kVkUserEncoded = "77%26owner_id%3D1";

// A share text no unencoded body survives: Cyrillic, "&", "%", "=", "+", "#".
const std::string kRussianText =
    "Мой счёт: 1 500 & 100% — «Quorvel» #1 a+b=c @quorvel_game (Quorvel)";

// For Facebook the whole answer is delivered; for Vkontakte, below, just what stands under
// "response".
const std::string kOk = R"({"id":"10_20"})";
const std::string kVkOk = R"({"response":{"post_id":7}})";

// Kept apart from the Receiver so that the result can still be read after the receiver has been
// destroyed.
struct Posted {
    int calls = 0;
    Json::Value value;
};

// The callback's target. It has to be an eng::Ref, and the Posted it is given must outlive it, so
// tests declare the Posted first.
struct Receiver : eng::Ref {
    explicit Receiver(Posted* into) : into(into) {}
    void onPosted(eng::Node* node, void* data) {
        ++into->calls;
        EXPECT_EQ(node, nullptr);
        // Copies the value, so the test can look at it after the callback has returned.
        into->value = *static_cast<Json::Value*>(data);
    }
    Posted* into;
};
const eng::SEL_CallFuncND kOnPosted = eng::callfuncND_selector(&Receiver::onPosted);

// An answer of the server to requests whose query or body holds `when`.
SocialServer::Answer reply(int status, std::string body, std::string when = {}, double delay = 0) {
    // With `when` left empty the answer serves as the catch-all; the tests list it after the
    // answers that have a condition.
    SocialServer::Answer a;
    a.status = status;
    a.body = std::move(body);
    a.when = std::move(when);
    a.delay = delay;
    return a;
}
SocialServer::Answer never() {
    SocialServer::Answer a;
    // The request is taken but never answered, which leaves the client to end it by its own
    // time-out.
    a.silent = true;
    return a;
}

class HttpManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs what an earlier test left in the queue before this one sets its state.
        eng::MainThreadQueue::getInstance().runPending();
        // The memory store and the silent backend must be in place before the two logins below,
        // which hand over the credentials.
        eng::CredentialStore::getInstance().useMemoryBackend();
        PlatformWrapper::setBackend(std::make_unique<SilentPlatformBackend>());
        PlatformWrapper::facebookDidLogin(kFbToken);
        PlatformWrapper::vkontakteDidLogin(kVkToken, kVkUser);
        // The server listens on loopback; a proxy set in the environment must not come between it
        // and the client.
        setenv("no_proxy", "127.0.0.1", 1);
        client()->setNoProxy("127.0.0.1");
        eng::Application::getInstance().setHeadless(true);  // message boxes become log lines
        // The language is fixed because a test compares the message box with
        // LocalizedString("POST_FAILED"). The reset follows the override so that no text from
        // another language stays in use.
        eng::Application::getInstance().setLanguageOverride("en");
        LocalizedStringResetForTesting();
    }
    void TearDown() override {
        // The client goes first; the queue is then run so that nothing it left there reaches the
        // next test.
        eng::HttpClient::destroyInstance();
        eng::MainThreadQueue::getInstance().runPending();
        eng::AutoreleasePool::getInstance().clear();
        // Both variables belong to the process, so they are removed and the configuration
        // reloaded, or later tests would still post to this test's server.
        unsetenv(QvSocialConfig::kGraphApiVariable);
        unsetenv(QvSocialConfig::kVkApiVariable);
        QvSocialConfig::reload();
        eng::Application::getInstance().setLanguageOverride("");
        LocalizedStringResetForTesting();
        // Whatever happened, no line of the log holds a token.
        for (const auto& line : log.lines())
            for (const std::string& secret : {kFbToken, kFbTokenEncoded, kVkToken, kVkTokenEncoded})
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    static eng::HttpClient* client() { return eng::HttpClient::getInstance(); }
    static HttpManager* http() { return HttpManager::sharedHttp(); }

    // One server plays both networks: the answers choose by what is asked.
    static void use(const SocialServer& server) {
        // ASSERT_TRUE can be used only in a function returning void, so use() gives no result.
        ASSERT_TRUE(server.started()) << "the loopback server did not start";
        // The base ends in a slash because the request name is appended to it: "feed" becomes
        // /me/feed.
        setenv(QvSocialConfig::kGraphApiVariable, server.url("/me/").c_str(), 1);
        setenv(QvSocialConfig::kVkApiVariable, server.url("/method/").c_str(), 1);
        // The variables take effect with this reload, so each new server needs its own use().
        QvSocialConfig::reload();
    }

    // Runs frames until `done` or `limit` has passed.
    static bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
        // A steady clock keeps the limit right even if the system time is changed meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
            eng::MainThreadQueue::getInstance().runPending();
            eng::AutoreleasePool::getInstance().clear();  // as at the end of a frame
        }
        // Asks once more, so a condition met in the very last frame still counts.
        return done();
    }
    // Tests check the call counts straight after this, so they rely on a request staying pending
    // until its callback has had its turn.
    static bool allAnswered(std::chrono::milliseconds limit = 5s) {
        return pumpUntil([] { return client()->pendingCount() == 0; }, limit);
    }

    // Whether a line written since mark() holds `text` (the log itself is
    // kept whole for the token check at the end).
    void mark() { mark_ = log.lines().size(); }
    bool logged(const std::string& text) const {
        // Until mark() is first called mark_ is 0, and the whole log is searched.
        for (std::size_t i = mark_; i < log.lines().size(); ++i)
            if (log.lines()[i].find(text) != std::string::npos) return true;
        return false;
    }

    eng::LogCapture log;
    std::size_t mark_ = 0;
};

TEST_F(HttpManagerTest, PostsCarryTheShareTextThroughAStandardFormDecoder) {
    SocialServer server({reply(200, kVkOk, "wall.post"), reply(200, kOk)});
    use(server);
    const QvSocialConfig& config = QvSocialConfig::get();
    const std::string description = "빛나는 체인 & 50% = 부스트";
    Posted fb, vk;
    Receiver fbReceiver(&fb), vkReceiver(&vk);

    http()->sendFBRequest("feed", &fbReceiver, kOnPosted,
                          QvSocialPosts::facebookFeedBody(kRussianText, description), Type::POST);
    EXPECT_EQ(client()->getTimeoutForConnectMs(), 5000);
    EXPECT_EQ(client()->getTimeoutForReadMs(), 5000);
    // The second post waits until the first has arrived; this fixes the order of received(), where
    // [0] is the feed and [1] the wall.
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    http()->sendVKRequest("wall.post", &vkReceiver, kOnPosted,
                          QvSocialPosts::vkontakteWallPostBody(kRussianText), Type::POST);
    ASSERT_TRUE(server.waitForRequests(2, 5s));
    ASSERT_TRUE(pumpUntil([&] { return fb.calls + vk.calls == 2; }));

    const auto& feed = server.received()[0];
    EXPECT_EQ(feed.method, "POST");
    EXPECT_EQ(feed.path, "/me/feed");
    EXPECT_EQ(feed.contentType, "application/x-www-form-urlencoded");
    const std::map<std::string, std::string> feedForm = {
        {"message", kRussianText},    {"picture", config.pictureLink}, {"caption", "Quorvel"},
        {"description", description}, {"link", config.storeLink},      {"name", "Quorvel"}};
    // Whole maps are compared, so a missing, extra or wrongly decoded field fails.
    EXPECT_EQ(feed.form, feedForm);
    const auto& wall = server.received()[1];
    EXPECT_EQ(wall.path, "/method/wall.post");
    EXPECT_EQ(wall.contentType, "application/x-www-form-urlencoded");
    const std::map<std::string, std::string> wallForm = {
        {"message", kRussianText},
        {"attachments", config.vkPhotoAttachment + "," + config.storeLink}};
    EXPECT_EQ(wall.form, wallForm);

    EXPECT_EQ(fb.calls, 1);
    EXPECT_EQ(fb.value["id"].asString(), "10_20");
    EXPECT_EQ(vk.calls, 1);
    EXPECT_EQ(vk.value["post_id"].asInt(), 7);  // the "response" member, not the whole answer
    EXPECT_FALSE(http()->hasPendingFBRequest());
    EXPECT_FALSE(http()->hasPendingVKRequest());
    // The address is logged as far as its path.
    EXPECT_TRUE(logged("HttpManager: POST " + server.url("/me/feed")));
}

TEST_F(HttpManagerTest, TheCredentialsGoIntoTheQueryEncoded) {
    struct Case {
        bool facebook;
        const char* what;
        const char* path;
        std::string query;
    };
    const std::string vkQuery = "owner_id=" + kVkUserEncoded + "&access_token=" + kVkTokenEncoded +
                                "&v=" + QvSocialConfig::get().vkontakteApiVersion;
    // A name that already has a query keeps it in front: "feed?fields=id" gives the path /me/feed
    // and the query fields=id&access_token=…
    const Case cases[] = {
        {true, "feed", "/me/feed", "access_token=" + kFbTokenEncoded},
        {true, "feed?fields=id", "/me/feed", "fields=id&access_token=" + kFbTokenEncoded},
        {false, "wall.post", "/method/wall.post", vkQuery},
        {false, "wall.post?extended=1", "/method/wall.post", "extended=1&" + vkQuery},
    };
    // With an empty version the expected query would end in a bare "&v=" and could match a request
    // that lacks its version.
    ASSERT_FALSE(QvSocialConfig::get().vkontakteApiVersion.empty());
    SocialServer server({reply(200, kVkOk, "owner_id"), reply(200, kOk)});
    use(server);
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.facebook)
            http()->sendFBRequest(c.what, nullptr, nullptr, "", Type::POST);
        else
            http()->sendVKRequest(c.what, nullptr, nullptr, "", Type::POST);
        // One server serves all the cases, so the count grows by one each time and back() is the
        // request just sent. The null target and selector show that a post needs no receiver.
        ASSERT_TRUE(server.waitForRequests(++n, 5s));
        const auto& r = server.received().back();
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.rawQuery, c.query);
        if (c.facebook) {
            EXPECT_EQ(r.query.at("access_token"), kFbToken);
        } else {
            EXPECT_EQ(r.query.at("access_token"), kVkToken);
            EXPECT_EQ(r.query.at("owner_id"), kVkUser);  // one owner, the player's
        }
    }
    EXPECT_TRUE(allAnswered());
}

TEST_F(HttpManagerTest, FailedAnswersAcknowledgeNothingAndTheNextPostStillWorks) {
    // An error body that repeats the token both encoded and raw. The log must show "(removed)" in
    // its place, and TearDown looks for both forms.
    const std::string echo = R"({"error":{"message":"Invalid access_token=)" + kFbTokenEncoded +
                             R"(","token":")" + kFbToken + R"("}})";
    struct Case {
        bool facebook;
        int status;
        std::string body;
        const char* expectLogged;
    };
    // The 5000 nested arrays are well-formed JSON, yet they have to end as a parse failure.
    const Case cases[] = {
        {true, 500, echo, R"x("token":"(removed)")x"},
        {true, 403, "Forbidden", "MessageBox: 403: "},
        {true, 200, "{not json", "Failed to parse configuration"},
        {true, 200, "null", "code = 200"},
        {false, 200, R"({"error":{"error_code":5,"error_msg":"User authorization failed"}})",
         "holds no \"response\""},
        {false, 200, "[1,2]", "holds no \"response\""},
        {false, 200, std::string(5000, '[') + std::string(5000, ']'), "Failed to parse"},
        {false, 500, "oops", "code = 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        mark();
        // The failing answer is the catch-all; only a request holding "again" gets the good one.
        // The first post therefore fails and the second succeeds on the same server.
        SocialServer server(
            {reply(200, c.facebook ? kOk : kVkOk, "again"), reply(c.status, c.body)});
        use(server);
        Posted posted;
        Receiver receiver(&posted);
        auto post = [&](const char* body) {
            if (c.facebook)
                http()->sendFBRequest("feed", &receiver, kOnPosted, body, Type::POST);
            else
                http()->sendVKRequest("wall.post", &receiver, kOnPosted, body, Type::POST);
        };
        post("message=first");
        ASSERT_TRUE(allAnswered());
        EXPECT_EQ(posted.calls, 0);
        // A failure must clear the pending state as a success does.
        EXPECT_FALSE(http()->hasPendingFBRequest() || http()->hasPendingVKRequest());
        EXPECT_TRUE(logged(c.expectLogged));
        // Only a failed Facebook post tells the player, and in their words, not the server's.
        const bool box = c.facebook && c.status != 200;
        // Facebook with 403 expects the box; Facebook with 200 and broken JSON, or Vkontakte with
        // 500, expects none.
        EXPECT_EQ(logged("MessageBox: " + std::to_string(c.status) + ": " +
                         LocalizedString("POST_FAILED")),
                  box);
        // The echoed error body starts with "{", so this would match if the server's text were
        // shown to the player.
        EXPECT_FALSE(logged("MessageBox: " + std::to_string(c.status) + ": {"));

        post("message=again");
        ASSERT_TRUE(pumpUntil([&] { return posted.calls == 1; }));
    }
}

TEST_F(HttpManagerTest, OnlyTheLatestOfTwoPostsIsAcknowledged) {
    // The first answer comes last, then first: neither time does it reach anyone.
    for (double firstDelay : {0.6, 0.0}) {
        SCOPED_TRACE(firstDelay);
        // The delays are 0.6 and 0 in the first pass, 0 and 0.6 in the second.
        SocialServer server({reply(200, R"({"id":"first"})", "message=first", firstDelay),
                             reply(200, R"({"id":"second"})", "message=second", 0.6 - firstDelay)});
        use(server);
        Posted a, b;
        Receiver first(&a), second(&b);
        http()->sendFBRequest("feed", &first, kOnPosted, "message=first", Type::POST);
        http()->sendFBRequest("feed", &second, kOnPosted, "message=second", Type::POST);
        ASSERT_TRUE(server.waitForRequests(2, 5s));
        // Waits for both answers, so the outdated one has had its chance to be delivered before
        // the calls are counted.
        ASSERT_TRUE(allAnswered());
        EXPECT_EQ(a.calls, 0);
        EXPECT_EQ(b.calls, 1);
        EXPECT_EQ(b.value["id"].asString(), "second");
    }
}

TEST_F(HttpManagerTest, AServerThatNeverAnswersIsGivenUpAfterFiveSeconds) {
    SocialServer server({reply(200, kVkOk, "again"), never()});
    use(server);
    Posted fb, vk;
    Receiver fbReceiver(&fb), vkReceiver(&vk);
    http()->sendFBRequest("feed", &fbReceiver, kOnPosted, "message=first", Type::POST);
    http()->sendVKRequest("wall.post", &vkReceiver, kOnPosted, "message=first", Type::POST);
    // Both requests have arrived, so what runs out is the wait for an answer, not the connecting.
    ASSERT_TRUE(server.waitForRequests(2, 5s));
    // Both give up on their own (read time-out, 5 s), well before this bound.
    ASSERT_TRUE(allAnswered(15s));
    EXPECT_EQ(fb.calls + vk.calls, 0);
    EXPECT_FALSE(http()->hasPendingFBRequest() || http()->hasPendingVKRequest());
    // Unlike a bad status, a time-out shows no box, even for Facebook.
    EXPECT_FALSE(logged("MessageBox"));

    http()->sendVKRequest("wall.post", &vkReceiver, kOnPosted, "message=again", Type::POST);
    ASSERT_TRUE(pumpUntil([&] { return vk.calls == 1; }));
}

TEST_F(HttpManagerTest, AReceiverDestroyedBeforeItsAnswerHearsNothing) {
    for (bool removedItself : {true, false}) {
        SCOPED_TRACE(removedItself ? "removed itself" : "died without removing itself");
        mark();
        // The delay keeps both answers outstanding while the receiver is destroyed.
        SocialServer server({reply(200, kVkOk, "wall.post", 0.3), reply(200, kOk, "", 0.3)});
        use(server);
        Posted fb, vk;
        // On the heap, since release() below has to destroy it while the test is still running.
        auto* doomed = new Receiver(&fb);
        Receiver survivor(&vk);
        http()->sendFBRequest("feed", doomed, kOnPosted, "message=1", Type::POST);
        http()->sendVKRequest("wall.post", &survivor, kOnPosted, "message=1", Type::POST);
        if (removedItself) http()->removeRequestWithTarget(doomed);
        doomed->release();  // gone before either answer
        ASSERT_TRUE(allAnswered());
        EXPECT_EQ(fb.calls, 0);
        EXPECT_EQ(vk.calls, 1);  // the other network's receiver is untouched
        // A receiver that removed itself is no longer known to the request, so the line appears
        // only for the one that simply died.
        EXPECT_EQ(logged("the receiver has gone"), !removedItself);
    }
}

TEST_F(HttpManagerTest, HttpsIsAcceptedOnlyWithTheCertificateAuthorityGiven) {
    for (bool withCa : {true, false}) {
        SCOPED_TRACE(withCa ? "with the CA" : "without it");
        mark();
        qvtest::TempDir tls;
        SocialServer server({reply(200, kOk)}, tls.path());
        use(server);
        // ca.pem is taken from the directory handed to the server, so the server has to be created
        // first.
        client()->setCaFile(withCa ? tls.file("ca.pem") : "");
        Posted posted;
        Receiver receiver(&posted);
        http()->sendFBRequest("feed", &receiver, kOnPosted, "message=1", Type::POST);
        ASSERT_TRUE(allAnswered());
        EXPECT_EQ(posted.calls, withCa ? 1 : 0);
        // Refused before any request was made.
        EXPECT_EQ(server.waitForRequests(1, withCa ? 5000ms : 200ms), withCa);
        // Without the authority the request ends with -1, the status that QvReadSocialAnswer
        // reports as NoAnswer.
        EXPECT_EQ(logged("code = -1"), !withCa);
    }
}

}  // namespace
