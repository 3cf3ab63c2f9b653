#pragma once
// The one way the game reads JSON text. JsonCpp reports most faults as a
// failed parse but throws on some (nesting deeper than its stack limit, a
// number it cannot hold); here every one of them is a file that is not valid
// JSON, so no reader can be brought down by what a file holds.
#include <string>
#include <string_view>

namespace Json {
class Value;
}

namespace eng {

struct JsonReadOptions {
    bool strict = false;              // JsonCpp's strict mode: no comments, one root object
    bool allowSpecialFloats = false;  // NaN, Infinity and -Infinity as numbers
};

// Parses `text` into *root. On failure *root is null and, when `error` is
// given, it is set to one line: "<source>: not valid JSON: <reason>" (without
// the source and its colon when `source` is empty). The reason may quote the
// text, so a reader of secrets should not log it.
bool parseJson(std::string_view text, Json::Value* root, std::string* error = nullptr,
               const std::string& source = {}, JsonReadOptions options = {});

}  // namespace eng
