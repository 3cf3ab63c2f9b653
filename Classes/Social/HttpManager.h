#pragma once
// Facebook Graph requests and VKontakte API calls, the two kinds of social
// posts the game sends over HTTP itself (the others go through the platform
// bridge).
//
// A request is the configured API address (QvSocialConfig; it already ends in
// "me/" or "method/") followed by the caller's path or method, with the stored
// access token (and for VKontakte the user's id and the API version) added to
// the query, percent-encoded. The body is sent as it is given, as
// "application/x-www-form-urlencoded" (build it with QvFormBody). Connect and
// read time-outs are 5 s each; certificates are always checked.
//
// Each network has at most one pending request: a new one replaces the older,
// whose answer is then ignored. A receiver (object and member function) hears
// only of success: the answer's JSON value (Facebook) or its "response" member
// (VKontakte), passed as the data pointer, valid during the call only; the
// node argument is null. Failures call nothing: no answer, a status other than
// 200, a body that is not JSON, a VKontakte error answer. A failed Facebook
// post shows the player a short message in their language.
//
// The token is in the request's address, so no address is ever logged with its
// query, and an answer's body is logged with every token taken out.
// Main thread only.
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "base/Selectors.h"
#include "services/HttpRequest.h"
#include "zelString.h"

namespace Json {
class Value;
}
namespace eng {
class HttpClient;
class HttpResponse;
}  // namespace eng

class HttpManager : public eng::Ref {
public:
    // Made on first use and kept for the rest of the run.
    static HttpManager* sharedHttp();

    // URL = Graph API address + path, then the Facebook token.
    void sendFBRequest(const zelString& path, eng::Ref* target, eng::SEL_CallFuncND callback,
                       const zelString& body, eng::HttpRequest::Type type);
    // URL = VKontakte API address + method, then the user's id, the token and
    // the API version.
    void sendVKRequest(const zelString& method, eng::Ref* target, eng::SEL_CallFuncND callback,
                       const zelString& body, eng::HttpRequest::Type type);
    // Forgets the pending request of either network whose receiver's object is
    // `target`: its answer then reaches nobody. A screen calls this when it is
    // destroyed.
    void removeRequestWithTarget(eng::Ref* target);

    // The HTTP client's completion handlers.
    void receiveFBResponse(eng::HttpClient* client, eng::HttpResponse* response);
    void receiveVKResponse(eng::HttpClient* client, eng::HttpResponse* response);

    bool hasPendingFBRequest() const { return facebook_.request != nullptr; }
    bool hasPendingVKRequest() const { return vkontakte_.request != nullptr; }

    static constexpr long long kTimeoutMs = 5000;

private:
    enum class Network { Facebook, Vkontakte };
    struct Pending {
        eng::RefPtr<eng::HttpRequest> request;  // to tell its answer from older ones'
        eng::Ref* target = nullptr;             // compared only, never followed...
        eng::WeakPtr<eng::Ref> alive;           // ...this is
        eng::SEL_CallFuncND callback = nullptr;
    };

    HttpManager() = default;
    Pending& pending(Network network) {
        return network == Network::Facebook ? facebook_ : vkontakte_;
    }
    void send(Network network, const std::string& url, eng::Ref* target,
              eng::SEL_CallFuncND callback, const zelString& body, eng::HttpRequest::Type type);
    void receive(Network network, eng::HttpResponse* response);
    static void acknowledge(const Pending& answered, const Json::Value& value);

    Pending facebook_;
    Pending vkontakte_;
};
