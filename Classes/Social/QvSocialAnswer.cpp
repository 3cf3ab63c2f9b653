/*
 * Sorts an answer by stages, setting the kind before each possible return: status first, then
 * JSON, then whether there is a value to deliver.
 */
#include "QvSocialAnswer.h"

#include <utility>

#include "services/JsonText.h"

QvSocialAnswer QvReadSocialAnswer(QvSocialNetwork network, long status, std::string_view body) {
    QvSocialAnswer answer;
    if (status < 0) return answer;
    if (status != 200) {
        answer.kind = QvSocialAnswer::Kind::BadStatus;
        return answer;
    }

    Json::Value root;
    const bool ok = eng::parseJson(body, &root, &answer.error);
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
        // The const lookup yields null for a missing member; the non-const one would insert it
        // into root.
        const Json::Value& member = std::as_const(root)["response"];
        if (member.isNull()) return answer;
        answer.value = member;
    }
    // Reached only with a non-null value stored.
    answer.kind = QvSocialAnswer::Kind::Delivered;
    return answer;
}
