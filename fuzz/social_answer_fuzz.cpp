// The answers of the Graph API and of the VKontakte API to a post: the first
// byte picks the network and the HTTP status, the rest is the answer's body.
// In the seeds: "0" Facebook 200, "1" VKontakte 200, "*" Facebook 500,
// "," Facebook 403, "/" VKontakte with no answer.
#include <cstdlib>
#include <iterator>

#include "FuzzSupport.h"
#include "QvSocialAnswer.h"

namespace {

// Mostly 200, the only status whose body is read.
constexpr long kStatuses[] = {200, 200, 200, 200, 200, 500, 403, -1};

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QvSocialNetwork network =
        data[0] & 1 ? QvSocialNetwork::Vkontakte : QvSocialNetwork::Facebook;
    const long status = kStatuses[(data[0] >> 1) % std::size(kStatuses)];
    const std::string_view body = qvfuzz::bytes(data + 1, size - 1);

    using Kind = QvSocialAnswer::Kind;
    const QvSocialAnswer answer = QvReadSocialAnswer(network, status, body);
    // Only a 200 is read, only a JSON body delivers, and what is delivered is never null.
    if (status < 0) check(answer.kind == Kind::NoAnswer);
    if (status >= 0 && status != 200) check(answer.kind == Kind::BadStatus);
    check(answer.delivered() != answer.value.isNull());
    check((answer.kind == Kind::NotJson) != answer.error.empty());
    if (answer.delivered() && network == QvSocialNetwork::Vkontakte) {
        // The "response" member of the whole answer, nothing else.
        const QvSocialAnswer whole = QvReadSocialAnswer(QvSocialNetwork::Facebook, 200, body);
        check(whole.delivered() && whole.value.isObject() &&
              whole.value["response"] == answer.value);
    }
    // The same answer reads the same way twice.
    const QvSocialAnswer again = QvReadSocialAnswer(network, status, body);
    check(again.kind == answer.kind && again.value == answer.value && again.error == answer.error);
    return 0;
}
