#pragma once
// One HTTP request and the receiver of its answer.
//
// The receiver is a target plus a member function (or a std::function). The
// target is held weakly: when it has died by the time the answer arrives, the
// answer is dropped without a word. Do not change a request after send().
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace eng {

class HttpClient;
class HttpResponse;

using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);
template <class T>
constexpr SEL_HttpResponse httpresponse_selector(void (T::*m)(HttpClient*, HttpResponse*)) {
    return static_cast<SEL_HttpResponse>(m);
}

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    // Autoreleased.
    static HttpRequest* create();

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestData(const char* data, std::size_t size);
    void setRequestData(const std::string& data) { setRequestData(data.data(), data.size()); }
    const std::vector<char>& getRequestData() const { return data_; }
    // Whole header lines, "Name: value".
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    // `target` may be null for an answer nobody owns: it is then always delivered.
    void setResponseCallback(Ref* target, Callback callback);

    // The receiver's object while it lives.
    Ref* getTarget() const { return target_.get(); }
    // Whether `target` was given as the receiver's object (alive or not).
    bool isForTarget(const Ref* target) const { return target != nullptr && targetKey_ == target; }
    bool hasReceiver() const { return selector_ != nullptr || callback_ != nullptr; }
    // A receiver is set and, if it has an object, that object still lives.
    bool hasLiveReceiver() const;
    // Calls the receiver if hasLiveReceiver().
    void deliver(HttpClient* client, HttpResponse* response);

    static const char* typeName(Type type);

private:
    HttpRequest() = default;

    Type type_ = Type::GET;
    std::string url_;
    std::vector<char> data_;
    std::vector<std::string> headers_;
    std::string tag_;
    void* userData_ = nullptr;
    WeakPtr<Ref> target_;
    const Ref* targetKey_ = nullptr;
    SEL_HttpResponse selector_ = nullptr;
    Callback callback_;
};

}  // namespace eng
