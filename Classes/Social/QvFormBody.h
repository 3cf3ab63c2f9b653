#pragma once
// Percent-encoding for query values and form bodies, and a small builder of
// "application/x-www-form-urlencoded" bodies.
//
// A share text may hold "&", "=", "+", "%", "#" or any non-ASCII letter; sent
// as it is, it would cut the body or the address short or be read back as
// something else. Every value is therefore encoded as UTF-8 bytes, each byte
// outside A-Z a-z 0-9 - . _ ~ written as %XX (a space too, as %20, which every
// form decoder reads back as a space).
#include <string>
#include <string_view>

std::string QvPercentEncode(std::string_view value);

class QvFormBody {
public:
    // Appends "name=value" (both encoded), after an "&" when not the first.
    QvFormBody& add(std::string_view name, std::string_view value);
    const std::string& str() const { return body_; }
    bool empty() const { return body_.empty(); }

    static constexpr const char* kContentType = "application/x-www-form-urlencoded";

private:
    std::string body_;
};
