#include "QvSocialAnswer.h"

#include <memory>
#include <utility>

QvSocialAnswer QvReadSocialAnswer(QvSocialNetwork network, long status, std::string_view body) {
    QvSocialAnswer answer;
    if (status < 0) return answer;
    if (status != 200) {
        answer.kind = QvSocialAnswer::Kind::BadStatus;
        return answer;
    }

    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    bool ok = false;
    try {
        // An empty view may have no storage at all; the reader wants a real range.
        const char* begin = body.empty() ? "" : body.data();
        ok = reader->parse(begin, begin + body.size(), &root, &answer.error);
    } catch (const Json::Exception& e) {
        // Nested deeper than the reader's stack limit.
        answer.error = e.what();
    }
    if (!ok) {
        answer.kind = QvSocialAnswer::Kind::NotJson;
        return answer;
    }
    answer.error.clear();

    answer.kind = QvSocialAnswer::Kind::Nothing;
    if (network == QvSocialNetwork::Facebook) {
        if (root.isNull()) return answer;
        answer.value = std::move(root);
    } else {
        if (!root.isObject()) return answer;
        const Json::Value& member = std::as_const(root)["response"];
        if (member.isNull()) return answer;
        answer.value = member;
    }
    answer.kind = QvSocialAnswer::Kind::Delivered;
    return answer;
}
