/*
 * Holds what a request carries and routes its answer to one receiver. Each setResponseCallback
 * replaces the whole receiver, so a selector and a function are never set together, and deliver
 * calls whichever is there.
 */
#include "services/HttpRequest.h"

#include <cassert>

namespace eng {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest;
    request->autorelease();
    return request;
}

void HttpRequest::setRequestData(const char* data, std::size_t size) {
    assert((data != nullptr || size == 0) && "request data without bytes");
    // With asserts compiled out, null data with a nonzero size stores an empty body.
    data_.assign(data, data + (data ? size : 0));
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    assert((target != nullptr) == (selector != nullptr) && "a selector needs its target");
    target_ = WeakPtr<Ref>(target);
    // Kept only to be compared: once the weak pointer reads null, this address still tells a
    // target that died from one never given.
    targetKey_ = target;
    selector_ = selector;
    callback_ = nullptr;
}

void HttpRequest::setResponseCallback(Ref* target, Callback callback) {
    target_ = WeakPtr<Ref>(target);
    targetKey_ = target;
    selector_ = nullptr;
    callback_ = std::move(callback);
}

bool HttpRequest::hasLiveReceiver() const {
    if (!hasReceiver()) return false;
    return targetKey_ == nullptr || target_.get() != nullptr;
}

void HttpRequest::deliver(HttpClient* client, HttpResponse* response) {
    if (!hasLiveReceiver()) return;
    if (selector_)
        (target_.get()->*selector_)(client, response);
    else
        callback_(client, response);
}

const char* HttpRequest::typeName(Type type) {
    switch (type) {
        case Type::GET:
            return "GET";
        case Type::POST:
            return "POST";
        case Type::PUT:
            return "PUT";
        case Type::DELETE:
            return "DELETE";
    }
    return "GET";
}

}  // namespace eng
