/*
 * Builds text from numbers and fills numbered placeholders. Numbers all pass through one digit
 * routine, and filling edits the string in place, one placeholder per call, so chained calls work
 * through the placeholders in rising order of number.
 */
#include "zelString.h"

#include <utility>

namespace {
constexpr int kLastPlaceholder = 19;
}

zelString::zelString(const char* text) : text_(text ? text : "") {}

zelString::zelString(std::string text) : text_(std::move(text)) {}

zelString::zelString(int value) : text_(fromInt(value, 10).text_) {}

zelString zelString::fromInt(int value, int base) {
    if (base < 2 || base > 16) return zelString();
    static const char digits[] = "0123456789abcdef";
    // Work on the magnitude as unsigned so the most negative int has one too.
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    std::string reversed;
    // Runs at least once, so 0 gives "0". Digits come lowest first and are reversed at the end: 26
    // in base 16 collects "a1" and returns "1a".
    do {
        reversed.push_back(digits[magnitude % static_cast<unsigned>(base)]);
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude != 0);
    if (value < 0) reversed.push_back('-');
    return zelString(std::string(reversed.rbegin(), reversed.rend()));
}

zelString& zelString::arg(int value) {
    return replaceArg(fromInt(value, 10).text_);
}

zelString& zelString::replaceArg(const std::string& text) {
    // The lowest number wins, not the leftmost place: "%2_%1" after arg(5) and arg(6) is "6_5". A
    // text with no placeholder is left unchanged.
    for (int k = 1; k <= kLastPlaceholder; ++k) {
        std::string placeholder = "%" + std::to_string(k);
        std::size_t at = text_.find(placeholder);
        if (at != std::string::npos) {
            text_.replace(at, placeholder.size(), text);
            break;
        }
    }
    return *this;
}

bool zelString::replace(const std::string& what, const std::string& with) {
    if (what.empty()) return false;
    std::size_t at = text_.find(what);
    if (at == std::string::npos) return false;
    text_.replace(at, what.size(), with);
    return true;
}

zelString zelString::operator+(const zelString& other) const {
    return zelString(text_ + other.text_);
}

std::ostream& operator<<(std::ostream& out, const zelString& s) {
    return out << s.getString();
}
