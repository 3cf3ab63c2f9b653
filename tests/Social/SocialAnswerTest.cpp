/*
 * Runs a table of answers through QvReadSocialAnswer and checks the kind, the error text and the
 * value of each. The status decides first, then whether the body parses, then whether it holds
 * anything: for Facebook the whole document, for Vkontakte the "response" member of an object. No
 * server or callback is involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "QvSocialAnswer.h"

namespace {

using Kind = QvSocialAnswer::Kind;
constexpr auto FB = QvSocialNetwork::Facebook;
constexpr auto VK = QvSocialNetwork::Vkontakte;

TEST(SocialAnswerTest, OnlyA200WithSomethingInItIsDelivered) {
    struct Case {
        QvSocialNetwork network;
        // Here -1 means that no answer came, while 0 counts as a bad status like 201 or 500.
        long status;
        std::string body;
        Kind kind;
        const char* delivered;  // the delivered value as JSON, when there is one
    };
    const Case cases[] = {
        {FB, 200, R"({"id":"10_20"})", Kind::Delivered, R"({"id":"10_20"})"},
        {VK, 200, R"({"response":{"post_id":1}})", Kind::Delivered, R"({"post_id":1})"},
        // Whatever is not null counts, even a false or a zero.
        {FB, 200, "false", Kind::Delivered, "false"},
        {VK, 200, R"({"response":0})", Kind::Delivered, "0"},
        {FB, 200, "null", Kind::Nothing, nullptr},
        {VK, 200, R"({"response":null})", Kind::Nothing, nullptr},
        {VK, 200, R"({"error":{"error_code":5}})", Kind::Nothing, nullptr},
        {VK, 200, R"([{"response":1}])", Kind::Nothing, nullptr},
        {VK, 200, R"("response")", Kind::Nothing, nullptr},
        {FB, 200, "", Kind::NotJson, nullptr},
        {VK, 200, R"({"response":{"post_id":12)", Kind::NotJson, nullptr},
        {VK, 200, "{\"response\":" + std::string(5000, '[') + std::string(5000, ']') + "}",
         Kind::NotJson, nullptr},
        // The body of any other status is never read, however good it looks.
        {FB, 201, R"({"id":"10_20"})", Kind::BadStatus, nullptr},
        {VK, 500, R"({"response":{"post_id":1}})", Kind::BadStatus, nullptr},
        {FB, 0, "", Kind::BadStatus, nullptr},
        {VK, -1, R"({"response":{"post_id":1}})", Kind::NoAnswer, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body.substr(0, 40));
        const QvSocialAnswer answer = QvReadSocialAnswer(c.network, c.status, c.body);
        EXPECT_EQ(answer.kind, c.kind);
        // Only a body that fails to parse carries an error text; every other kind must leave it
        // empty.
        EXPECT_EQ(answer.error.empty(), c.kind != Kind::NotJson) << answer.error;
        if (c.delivered) {
            Json::Value expected;
            // Parsed before comparing, so the values have to match, not their spelling as text.
            ASSERT_TRUE(Json::Reader().parse(c.delivered, expected));
            EXPECT_EQ(answer.value, expected);
        } else {
            // A kind without a delivered value must not leave part of the body behind.
            EXPECT_TRUE(answer.value.isNull());
        }
    }
}

}  // namespace
