#pragma once
// Text between our UTF-8 and Java's UTF-16. JNI's own "UTF" calls use a
// modified UTF-8 that breaks characters outside the BMP (emoji in a share
// text), so the bridge converts itself. Malformed input becomes U+FFFD rather
// than being passed on or read past its end.
#include <string>
#include <string_view>

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
