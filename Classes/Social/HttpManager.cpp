/*
 * Sends social requests and brings each answer back to the object that asked. A public send call
 * builds the address from configuration and stored credentials, then send() records the receiver
 * in the network's pending slot and starts the request. The client later calls the handler of that
 * network, and receive() logs the answer, matches it to the slot, empties the slot and has
 * QvReadSocialAnswer sort the outcome. Only a delivered value goes on to acknowledge(), which
 * calls the receiver if it still exists. Text from a server passes through withoutTokens before it
 * is logged.
 */
#include "HttpManager.h"

#include <json/json.h>

#include <string>
#include <string_view>
#include <vector>

#include "LocalizedString.h"
#include "PlatformWrapper.h"
#include "QvFormBody.h"
#include "QvSocialAnswer.h"
#include "QvSocialConfig.h"
#include "base/Log.h"
#include "services/Application.h"
#include "services/CredentialStore.h"
#include "services/HttpClient.h"
#include "services/HttpResponse.h"

namespace {

// Enough of an answer to tell what went wrong; the rest is not worth a log.
constexpr std::size_t kMaxLoggedBody = 2000;
constexpr const char* kRemoved = "(removed)";

// A credential that is not stored comes back as an empty string, which the senders treat as
// missing.
std::string stored(const char* key) {
    return eng::CredentialStore::getInstance().get(key).value_or(std::string());
}

// An address as far as its path: the query carries the token.
std::string withoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty search string matches at every position, so a network with no stored token would
    // otherwise fill the text with replacements without end.
    if (what.empty()) return;
    // The search goes on behind the inserted text, so a replacement that contained the searched
    // string would not be replaced again.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

bool endsValue(char c) {
    return c == '&' || c == '"' || c == '\'' || c == ',' || c == '}' || c == ']' || c == ' ' ||
           c == '\n' || c == '\r' || c == '\t' || c == '<';
}

// `text` with every stored token (as it is and percent-encoded) and every
// "access_token" value (as in a query, "access_token=...", or in JSON,
// "access_token": "...") replaced by "(removed)".
std::string withoutTokens(std::string text) {
    for (const char* key : {PlatformWrapper::kFacebookTokenKey, PlatformWrapper::kVkontakteTokenKey,
                            PlatformWrapper::kTwitterTokenKey}) {
        const std::string token = stored(key);
        replaceAll(text, token, kRemoved);
        // An answer may echo the request's address, where the token stands in its encoded form.
        replaceAll(text, QvPercentEncode(token), kRemoved);
    }
    static const std::string name = "access_token";
    // This pass also catches tokens that are not in the store. In "access_token": "abc"} it steps
    // over the closing quote, the colon, the space and the opening quote, takes abc up to the next
    // quote and replaces just that.
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        std::size_t i = at + name.size();
        if (i < text.size() && text[i] == '"') ++i;
        while (i < text.size() && text[i] == ' ') ++i;
        // The name without a "=" or ":" behind it is plain text, such as a word in an error
        // message, and stays.
        if (i >= text.size() || (text[i] != '=' && text[i] != ':')) continue;
        ++i;
        while (i < text.size() && text[i] == ' ') ++i;
        if (i < text.size() && text[i] == '"') ++i;
        std::size_t end = i;
        while (end < text.size() && !endsValue(text[end])) ++end;
        // An empty value, or one the first pass has already replaced, is left as it is.
        if (end > i && text.compare(i, end - i, kRemoved) != 0) text.replace(i, end - i, kRemoved);
    }
    return text;
}

std::string loggable(const std::vector<char>& data) {
    // Tokens go before the cut: a token split at the limit would no longer match, and its first
    // half would reach the log.
    std::string text = withoutTokens(std::string(data.begin(), data.end()));
    if (text.size() > kMaxLoggedBody) {
        // Counted after the replacement, so 2500 bytes of cleaned text give 2000 and a note of 500
        // more, whatever the raw size was.
        const std::size_t more = text.size() - kMaxLoggedBody;
        text.resize(kMaxLoggedBody);
        text += " ... (" + std::to_string(more) + " more bytes)";
    }
    return text;
}

}  // namespace

HttpManager* HttpManager::sharedHttp() {
    // Never deleted, so the pointer that send() gives each request as its callback object stays
    // valid while requests are under way.
    static HttpManager* instance = new HttpManager;
    return instance;
}

void HttpManager::sendFBRequest(const zelString& path, eng::Ref* target,
                                eng::SEL_CallFuncND callback, const zelString& body,
                                eng::HttpRequest::Type type) {
    const std::string& base = QvSocialConfig::get().facebookApiBase;
    if (base.empty()) {
        eng::log(
            "HttpManager: no Graph API address is configured; the Facebook request is not sent");
        // The receiver is not told, and a request already pending for this network stays pending.
        return;
    }
    const std::string token = stored(PlatformWrapper::kFacebookTokenKey);
    if (token.empty()) eng::log("HttpManager: no Facebook token is stored; sending without one");

    std::string url = base + path.getString();
    // A path that brings its own query is continued: "feed" gets "?access_token=...", "feed?a=1"
    // gets "&access_token=...".
    url += path.getString().find('?') == std::string::npos ? '?' : '&';
    url += "access_token=" + QvPercentEncode(token);
    send(Network::Facebook, url, target, callback, body, type);
}

void HttpManager::sendVKRequest(const zelString& method, eng::Ref* target,
                                eng::SEL_CallFuncND callback, const zelString& body,
                                eng::HttpRequest::Type type) {
    const QvSocialConfig& config = QvSocialConfig::get();
    if (config.vkontakteApiBase.empty()) {
        eng::log("HttpManager: no VKontakte API address is configured; the request is not sent");
        return;
    }
    const std::string token = stored(PlatformWrapper::kVkontakteTokenKey);
    const std::string userId = stored(PlatformWrapper::kVkontakteUserIdKey);
    if (token.empty() || userId.empty())
        eng::log("HttpManager: no VKontakte token or user id is stored; sending without them");

    std::string url = config.vkontakteApiBase + method.getString();
    // The same joining rule as for Facebook; the user id comes first, so the parts after it can
    // start with "&" outright.
    url += method.getString().find('?') == std::string::npos ? '?' : '&';
    url += "owner_id=" + QvPercentEncode(userId);
    url += "&access_token=" + QvPercentEncode(token);
    if (!config.vkontakteApiVersion.empty())
        url += "&v=" + QvPercentEncode(config.vkontakteApiVersion);
    send(Network::Vkontakte, url, target, callback, body, type);
}

void HttpManager::send(Network network, const std::string& url, eng::Ref* target,
                       eng::SEL_CallFuncND callback, const zelString& body,
                       eng::HttpRequest::Type type) {
    eng::HttpClient* client = eng::HttpClient::getInstance();
    client->setTimeoutForConnectMs(kTimeoutMs);
    client->setTimeoutForReadMs(kTimeoutMs);

    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setRequestType(type);
    request->setUrl(url);
    request->setRequestData(body.getString());
    // Only a request that is not a GET declares its body as a form.
    if (type != eng::HttpRequest::Type::GET)
        request->setHeaders({std::string("Content-Type: ") + QvFormBody::kContentType});
    request->setResponseCallback(this,
                                 network == Network::Facebook
                                     ? eng::httpresponse_selector(&HttpManager::receiveFBResponse)
                                     : eng::httpresponse_selector(&HttpManager::receiveVKResponse));

    // Replaces the older one: its answer, when it comes, finds nobody waiting.
    pending(network) = Pending{request, target, eng::WeakPtr<eng::Ref>(target), callback};
    eng::log("HttpManager: %s %s", eng::HttpRequest::typeName(type), withoutQuery(url).c_str());
    // Sent last, when the pending slot already names this request, so its answer finds the
    // receiver however soon it comes.
    client->send(request);
}

// The request itself is not cancelled. Its answer still arrives and is logged, then receive()
// finds the slot empty and stops.
void HttpManager::removeRequestWithTarget(eng::Ref* target) {
    // Null would otherwise match requests sent without a receiver and forget them.
    if (!target) return;
    for (Pending* p : {&facebook_, &vkontakte_})
        if (p->target == target) *p = Pending{};
}

void HttpManager::receiveFBResponse(eng::HttpClient*, eng::HttpResponse* response) {
    receive(Network::Facebook, response);
}

void HttpManager::receiveVKResponse(eng::HttpClient*, eng::HttpResponse* response) {
    receive(Network::Vkontakte, response);
}

void HttpManager::receive(Network network, eng::HttpResponse* response) {
    const bool facebook = network == Network::Facebook;
    const char* name = facebook ? "Facebook" : "VKontakte";
    const long code = response->getResponseCode();
    const std::vector<char>& data = response->getResponseData();
    eng::log("HttpManager: %s answer: %s", name, loggable(data).c_str());
    eng::log("code = %ld", code);

    Pending& waiting = pending(network);
    // Compares the request objects themselves. The slot holds a reference to its request, so a
    // newer request cannot turn up at the same address and be mistaken for it.
    if (!waiting.request || waiting.request.get() != response->getHttpRequest()) {
        eng::log("HttpManager: nobody waits for this %s answer any more", name);
        return;
    }
    // Answered, whatever the answer: nothing is pending after it. Forgotten
    // before the receiver runs, so the receiver may send the next request.
    const Pending answered = waiting;
    // The copy above is needed because "waiting" refers to the slot itself, which is emptied here.
    waiting = Pending{};

    const QvSocialAnswer answer =
        QvReadSocialAnswer(facebook ? QvSocialNetwork::Facebook : QvSocialNetwork::Vkontakte, code,
                           std::string_view(data.data(), data.size()));
    switch (answer.kind) {
        case QvSocialAnswer::Kind::NoAnswer:
            return;  // the client has said why
        case QvSocialAnswer::Kind::BadStatus:
            // A failed VKontakte request shows the player nothing; its status and body are in the
            // log lines above.
            if (facebook) {
                // The player gets a short message; what the server said stays in the log.
                eng::Application::getInstance().showMessageBox(LocalizedString("POST_FAILED"),
                                                               std::to_string(code));
            }
            return;
        case QvSocialAnswer::Kind::NotJson:
            eng::log("Failed to parse configuration\n%s", withoutTokens(answer.error).c_str());
            return;
        case QvSocialAnswer::Kind::Nothing:
            if (!facebook) eng::log("HttpManager: the VKontakte answer holds no \"response\"");
            return;
        case QvSocialAnswer::Kind::Delivered:
            acknowledge(answered, answer.value);
            return;
    }
}

void HttpManager::acknowledge(const Pending& answered, const Json::Value& value) {
    // A request may be sent without a receiver; its answer is logged and goes no further.
    if (!answered.callback || !answered.target) return;
    // The weak pointer turns null when the receiver is destroyed, which covers a receiver that
    // went without calling removeRequestWithTarget.
    eng::Ref* target = answered.alive.get();
    if (!target) {
        eng::log("HttpManager: the receiver has gone; the answer is dropped");
        return;
    }
    (target->*answered.callback)(nullptr, const_cast<Json::Value*>(&value));
}
