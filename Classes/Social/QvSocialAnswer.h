#pragma once
// What an answer of the Graph API or of the VKontakte API gives the receiver
// of a post, read from the answer's status and body alone (no state, no log,
// no credentials: HttpManager says what it means).
//
// Only a status of 200 with a JSON body delivers anything: for Facebook the
// whole value, unless it is null; for VKontakte the "response" member of an
// object, unless it is missing or null (an API error answers 200 too, with
// "error" in place of "response").
#include <json/json.h>

#include <string>
#include <string_view>

enum class QvSocialNetwork { Facebook, Vkontakte };

struct QvSocialAnswer {
    enum class Kind {
        NoAnswer,   // a status below 0: the request was never answered
        BadStatus,  // a status other than 200; the body is not read
        NotJson,    // 200, but the body is no JSON (or nested too deep); `error` says why
        Nothing,    // 200 and JSON, but nothing to deliver
        Delivered,  // `value` goes to the receiver
    };
    Kind kind = Kind::NoAnswer;
    Json::Value value;  // Delivered only; never null then
    std::string error;  // NotJson only: the JSON reader's message

    bool delivered() const { return kind == Kind::Delivered; }
};

QvSocialAnswer QvReadSocialAnswer(QvSocialNetwork network, long status, std::string_view body);
