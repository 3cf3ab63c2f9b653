/*
 * Encodes text byte by byte and joins encoded pairs into a form body.
 */
#include "QvFormBody.h"

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string QvPercentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        // A plain char may be negative for bytes above 127 and would index outside kHex. As
        // unsigned, 0xC3 gives "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

QvFormBody& QvFormBody::add(std::string_view name, std::string_view value) {
    // Even an empty name and value leave "=", so every later pair gets its "&".
    if (!body_.empty()) body_ += '&';
    body_ += QvPercentEncode(name);
    body_ += '=';
    body_ += QvPercentEncode(value);
    return *this;
}
