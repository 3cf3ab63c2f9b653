#pragma once
// The answer to one HttpRequest, built on the main thread when it is delivered.
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/RefPtr.h"
#include "services/HttpRequest.h"

namespace eng {

class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, long code, std::vector<char> data, std::string error)
        : request_(request), code_(code), data_(std::move(data)), error_(std::move(error)) {}

    HttpRequest* getHttpRequest() const { return request_.get(); }
    // An answer came with a 2xx status.
    bool isSucceed() const { return code_ >= 200 && code_ < 300; }
    // The HTTP status; -1 when no (complete) answer came: refused, time-out,
    // unknown host, TLS failure, cut off.
    long getResponseCode() const { return code_; }
    // The body as received (also for error statuses); empty without an answer.
    const std::vector<char>& getResponseData() const { return data_; }
    // Why it failed; empty on success.
    const std::string& getErrorBuffer() const { return error_; }

private:
    RefPtr<HttpRequest> request_;
    long code_;
    std::vector<char> data_;
    std::string error_;
};

}  // namespace eng
