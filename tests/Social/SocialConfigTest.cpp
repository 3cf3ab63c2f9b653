/*
 * Checks the percent encoder and the form body built on it, then where the Facebook and VKontakte
 * base addresses come from. A non-empty environment variable is expected to win over the
 * configured address, and a missing address must stop a request before it reaches the HTTP client.
 * The fixture's tests change process-wide state (environment, resource root), so each change is
 * followed by reload() before the configuration is read, and is undone at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HttpManager.h"
#include "QvFormBody.h"
#include "QvSocialConfig.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "services/FileUtils.h"
#include "services/HttpClient.h"

namespace {

TEST(QvPercentEncodeTest, KeepsOnlyUnreservedCharacters) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"&=+%#?/,", "%26%3D%2B%25%23%3F%2F%2C"},
        {"\xD0\x9F\xD1\x91", "%D0%9F%D1%91"},  // "Пё": every byte of the UTF-8
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(QvPercentEncode(c.in), c.out) << c.in;
    // Names are encoded as well as values, and an empty value keeps its "=".
    EXPECT_EQ(QvFormBody().add("message", "a&b=c").add("na me", "").str(),
              "message=a%26b%3Dc&na%20me=");
}

class QvSocialConfigTest : public ::testing::Test {
protected:
    // Environment variables outlive a test, so both are removed before the reload; the other order
    // would leave the overrides in the configuration for later tests.
    void TearDown() override {
        unsetenv(QvSocialConfig::kGraphApiVariable);
        unsetenv(QvSocialConfig::kVkApiVariable);
        QvSocialConfig::reload();
    }
};

TEST_F(QvSocialConfigTest, TheEnvironmentOverridesTheConfiguredAddresses) {
    const struct {
        const char* graph;  // null: unset
        const char* vk;
        const char* wantGraph;
        const char* wantVk;
    } cases[] = {
        {nullptr, nullptr, "https://graph.facebook.com/me/", "https://api.vk.com/method/"},
        {"http://127.0.0.1:1/me/", "", "http://127.0.0.1:1/me/", "https://api.vk.com/method/"},
        {"", "http://127.0.0.1:2/method/", "https://graph.facebook.com/me/",
         "http://127.0.0.1:2/method/"},
    };
    for (const auto& c : cases) {
        for (auto [name, value] : {std::pair{QvSocialConfig::kGraphApiVariable, c.graph},
                                   std::pair{QvSocialConfig::kVkApiVariable, c.vk}}) {
            // Null removes the variable while "" sets it to empty; the table expects the
            // configured address in both cases.
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        QvSocialConfig::reload();
        const QvSocialConfig& config = QvSocialConfig::get();
        EXPECT_EQ(config.facebookApiBase, c.wantGraph);
        EXPECT_EQ(config.vkontakteApiBase, c.wantVk);
        EXPECT_FALSE(config.vkontakteApiVersion.empty());
        EXPECT_FALSE(config.storeLink.empty());
    }
}

TEST_F(QvSocialConfigTest, WithoutAnAddressNothingIsSent) {
    qvtest::TempDir empty;
    qvtest::writeFile(empty.file("config/quorvel.json"), R"({"social": {"handle": "@q"}})");
    auto& files = eng::FileUtils::getInstance();
    const std::string root = files.getResourceRoot();
    // The temporary configuration has a handle but no addresses; the root must change before
    // reload() for it to be found.
    files.setResourceRoot(empty.path());
    QvSocialConfig::reload();
    eng::LogCapture log;

    HttpManager::sharedHttp()->sendFBRequest("feed", nullptr, nullptr, "",
                                             eng::HttpRequest::Type::POST);
    HttpManager::sharedHttp()->sendVKRequest("wall.post", nullptr, nullptr, "",
                                             eng::HttpRequest::Type::POST);
    // Restored before TearDown reloads, so later tests get the usual configuration.
    files.setResourceRoot(root);

    EXPECT_EQ(eng::HttpClient::getInstance()->pendingCount(), 0u);
    EXPECT_TRUE(log.contains("config/quorvel.json has no social.facebook_api_base"));
    EXPECT_TRUE(log.contains("no Graph API address is configured"));
    EXPECT_TRUE(log.contains("no VKontakte API address is configured"));
    eng::HttpClient::destroyInstance();
    eng::AutoreleasePool::getInstance().clear();
}

}  // namespace
