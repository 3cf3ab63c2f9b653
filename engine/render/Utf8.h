#pragma once
#include <string>
#include <vector>

namespace eng {

// The code points of UTF-8 text. A broken sequence (a stray or missing
// continuation byte, a surrogate, past U+10FFFF) gives one U+FFFD for its
// first byte, and decoding goes on with the next.
std::vector<char32_t> decodeUtf8(const std::string& s);

}  // namespace eng
