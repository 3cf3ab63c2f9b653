// Sharing from the game-over dialog: the sign-in first when needed, then the
// post, through the bridge (Twitter, Google+) or over HTTP to Graph- and
// VKontakte-like servers on the loopback address (Facebook, VKontakte), and
// the "DONE" label after a success only.
#include <cstdlib>

#include "FinishScreenFixture.h"
#include "HttpManager.h"
#include "QvFormBody.h"
#include "QvLabelTTF.h"
#include "QvSocialConfig.h"
#include "QvToggleButton.h"
#include "SocialServer.h"

using finishtest::FinishScreenFixture;
using qvtest::SocialServer;

namespace {

const std::string kFbToken = "EAAB&tok=en+1%/#";
const std::string kVkToken = "vk1.a+b/c=d";

SocialServer::Answer reply(int status, std::string body, double delay = 0) {
    SocialServer::Answer a;
    a.status = status;
    a.body = std::move(body);
    a.delay = delay;
    return a;
}
SocialServer::Answer never() {
    SocialServer::Answer a;
    a.silent = true;
    return a;
}

std::string withoutFirst(std::string text, const std::string& what, const std::string& with = "") {
    const auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

class QvGameFinishScreenShareTest : public FinishScreenFixture {
protected:
    void SetUp() override {
        FinishScreenFixture::SetUp();
        setenv("no_proxy", "127.0.0.1", 1);
        eng::HttpClient::getInstance()->setNoProxy("127.0.0.1");
        eng::CredentialStore::getInstance().set(PlatformWrapper::kFacebookTokenKey, kFbToken);
        eng::CredentialStore::getInstance().set(PlatformWrapper::kVkontakteTokenKey, kVkToken);
        eng::CredentialStore::getInstance().set(PlatformWrapper::kVkontakteUserIdKey, "77");
        language("ru");  // five buttons, and share texts no unencoded body survives
    }
    void TearDown() override {
        close();
        FinishScreenFixture::TearDown();
        unsetenv(QvSocialConfig::kGraphApiVariable);
        unsetenv(QvSocialConfig::kVkApiVariable);
        QvSocialConfig::reload();
        for (const auto& line : log.lines())
            for (const std::string& secret : {kFbToken, kVkToken})
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    static void use(const SocialServer& server) {
        ASSERT_TRUE(server.started()) << "the loopback server did not start";
        setenv(QvSocialConfig::kGraphApiVariable, server.url("/me/").c_str(), 1);
        setenv(QvSocialConfig::kVkApiVariable, server.url("/method/").c_str(), 1);
        QvSocialConfig::reload();
    }

    // The row on a Russian device: VKontakte, Facebook, leaderboard, Twitter, Google+.
    enum Button { VK, FB, LB, TW, GP };
    void press(Button b) { tapNode(dialog->getShareButtons().at(b)); }

    int doneOpacity() const { return dialog->getDoneLabel()->getOpacity(); }
    bool doneShown() {
        return pumpUntil([&] { return doneOpacity() == 255; });
    }
    static bool answered() { return eng::HttpClient::getInstance()->pendingCount() == 0; }

    eng::LogCapture log;
};

TEST_F(QvGameFinishScreenShareTest, FacebookSignsInThenPostsTheTextAndShowsDone) {
    SocialServer server({reply(200, R"({"id":"1_2"})")});
    use(server);
    open(12345);
    ASSERT_EQ(dialog->getShareButtons().size(), 5u);
    const std::string text = dialog->getShareText();

    press(FB);
    EXPECT_EQ(backend->loginsAsked, std::vector{SocialNetwork::Facebook});
    EXPECT_TRUE(backend->logged("TryLoginFacebook"));
    EXPECT_FALSE(HttpManager::sharedHttp()->hasPendingFBRequest());

    PlatformWrapper::facebookDidLogin(kFbToken);  // the Java side's answer
    EXPECT_TRUE(backend->logged("LoginFacebookOK"));
    ASSERT_TRUE(doneShown());
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(5)));
    ASSERT_EQ(server.received().size(), 1u);
    const auto& feed = server.received()[0];
    EXPECT_EQ(feed.path, "/me/feed");
    EXPECT_EQ(feed.query.at("access_token"), kFbToken);
    EXPECT_EQ(feed.form.at("message"), withoutFirst(text, "@"));
    EXPECT_EQ(feed.form.at("description"), LocalizedString("G_DESCRIPTION"));
    EXPECT_EQ(feed.form.at("link"), QvSocialConfig::get().storeLink);
    EXPECT_TRUE(backend->logged("PublishFacebook"));

    // Shown a second, then gone: 0.5 s in, 1 s kept, 0.5 s out.
    frames(50);
    EXPECT_EQ(doneOpacity(), 255);
    frames(50);
    EXPECT_EQ(doneOpacity(), 0);
}

TEST_F(QvGameFinishScreenShareTest, VkontaktePostsAtOnceWhenSignedInWithTheCommunityMention) {
    backend->signedIn[static_cast<int>(SocialNetwork::Vkontakte)] = true;
    SocialServer server({reply(200, R"({"response":{"post_id":3}})")});
    use(server);
    open(2500);
    const std::string text = dialog->getShareText();
    const QvSocialConfig& config = QvSocialConfig::get();
    ASSERT_NE(text.find(config.handle), std::string::npos);

    press(VK);
    EXPECT_TRUE(backend->loginsAsked.empty());
    ASSERT_TRUE(doneShown());
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(5)));
    const auto& wall = server.received().at(0);
    EXPECT_EQ(wall.path, "/method/wall.post");
    EXPECT_EQ(wall.query.at("owner_id"), "77");
    EXPECT_EQ(wall.form.at("message"),
              withoutFirst(text, config.handle, config.vkCommunityMention + " (Quorvel)"));
    EXPECT_EQ(wall.form.at("attachments"), config.vkPhotoAttachment + "," + config.storeLink);
    EXPECT_TRUE(backend->logged("PublishVkontakte"));
}

TEST_F(QvGameFinishScreenShareTest, AFailedOrUnansweredPostShowsNothingAndTheDialogStaysUsable) {
    backend->signedIn[static_cast<int>(SocialNetwork::Facebook)] = true;
    backend->signedIn[static_cast<int>(SocialNetwork::Vkontakte)] = true;
    {
        SocialServer broken({reply(500, R"({"error":{"message":"no"}})")});
        use(broken);
        open(800);
        press(FB);
        ASSERT_TRUE(pumpUntil(answered));
        frames(40);
        EXPECT_EQ(doneOpacity(), 0);
        EXPECT_FALSE(backend->logged("PublishFacebook"));
    }
    {
        SocialServer silent({never()});
        use(silent);
        press(VK);
        ASSERT_TRUE(silent.waitForRequests(1, std::chrono::seconds(5)));
        frames(60);
        EXPECT_EQ(doneOpacity(), 0);
    }
    // Both buttons still post; the new VKontakte request replaces the unanswered one.
    SocialServer working({reply(200, R"({"response":{"post_id":4}})"), reply(200, "{}")});
    use(working);
    press(VK);
    ASSERT_TRUE(doneShown());
    EXPECT_TRUE(backend->logged("PublishVkontakte"));
    press(FB);
    ASSERT_TRUE(working.waitForRequests(2, std::chrono::seconds(5)));
    ASSERT_TRUE(pumpUntil([&] { return backend->logged("PublishFacebook"); }));
}

TEST_F(QvGameFinishScreenShareTest, TwitterAndGooglePlusGoThroughTheBridge) {
    backend->signedIn[static_cast<int>(SocialNetwork::Twitter)] = true;
    open(4000);
    const std::string text = dialog->getShareText();

    press(TW);  // signed in: posted at once, thanked at once
    EXPECT_EQ(backend->tweets, std::vector{text});
    EXPECT_TRUE(backend->logged("LoginTwitterOK"));
    ASSERT_TRUE(doneShown());

    frames(150);
    press(GP);  // not signed in: a sign-in is asked, every tap until it is given
    press(GP);
    EXPECT_EQ(backend->loginsAsked, std::vector(2, SocialNetwork::GooglePlus));
    EXPECT_TRUE(backend->gplusPosts.empty());
    PlatformWrapper::googlePlusDidLogin();
    EXPECT_EQ(backend->gplusPosts, std::vector{withoutFirst(text, "@")});
    frames(30);
    EXPECT_EQ(doneOpacity(), 0);  // only the finished post counts
    PlatformWrapper::googlePlusDidPost();
    EXPECT_TRUE(doneShown());
    EXPECT_TRUE(backend->logged("PublishGoogle+"));
}

TEST_F(QvGameFinishScreenShareTest, ADialogGoneBeforeItsAnswersHearsNothing) {
    backend->signedIn[static_cast<int>(SocialNetwork::Vkontakte)] = true;
    SocialServer server({reply(200, R"({"response":{"post_id":5}})", 0.3)});
    use(server);
    open(600);
    press(FB);  // a sign-in pending, the dialog its receiver
    press(VK);  // a post on its way
    close();    // the menu replaced the game scene meanwhile
    ASSERT_TRUE(
        pumpUntil([] { return answered() && !HttpManager::sharedHttp()->hasPendingVKRequest(); }));
    EXPECT_TRUE(backend->logged("PublishVkontakte"));  // the level manager still hears of it
    PlatformWrapper::facebookDidLogin(kFbToken);
    frames(2);
    EXPECT_FALSE(backend->logged("LoginFacebookOK"));
}

// Where the platform cannot sign in (the desktop), each network's button opens
// its web share page with the share text, and nothing is signed in to or
// posted; Google+, closed and without such a page, has no button, and the row
// stays centred.
TEST_F(QvGameFinishScreenShareTest, WithoutSignInTheButtonsOpenTheWebSharePages) {
    backend->signInPossible = false;
    open(12345);
    const auto& buttons = dialog->getShareButtons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_FLOAT_EQ(buttons[VK]->getPositionX(), -buttons[TW]->getPositionX());
    const std::string text = dialog->getShareText();
    ASSERT_NE(text.find("12345"), std::string::npos);

    press(TW);
    press(FB);
    press(VK);
    const std::string store = QvPercentEncode(QvSocialConfig::get().storeLink);
    const std::string vkText =
        withoutFirst(text, QvSocialConfig::get().handle,
                     QvSocialConfig::get().vkCommunityMention + " (Quorvel)");
    EXPECT_EQ(
        backend->opened,
        (std::vector<std::string>{
            "https://twitter.com/intent/tweet?text=" + QvPercentEncode(text) + "&url=" + store,
            "https://www.facebook.com/sharer/sharer.php?u=" + store +
                "&quote=" + QvPercentEncode(text),
            "https://vk.com/share.php?url=" + store + "&title=" + QvPercentEncode(vkText)}));
    for (const auto& url : backend->opened) EXPECT_EQ(url.find(' '), std::string::npos) << url;
    EXPECT_TRUE(backend->loginsAsked.empty());
    EXPECT_TRUE(backend->tweets.empty());
    EXPECT_FALSE(HttpManager::sharedHttp()->hasPendingFBRequest());
}
