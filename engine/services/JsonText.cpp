/*
 * Runs JsonCpp's reader over a text and turns both ways it can fail, a false return with an error
 * text or an exception, into one outcome: a null root and a one-line reason. Whatever a failed
 * parse had already put in the root is thrown away.
 */
#include "services/JsonText.h"

#include <json/json.h>

#include <exception>
#include <memory>
#include <new>
#include <vector>

namespace eng {

namespace {

// JsonCpp's messages span lines ("* Line 1, Column 2\n  Syntax error: ...");
// a log entry is one line, and the first complaint is the one that matters.
std::string firstComplaint(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size() && lines.size() < 2) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // After "\r\n" the next round starts on the "\n", finds an empty line and skips it.
        at = end + 1;
        std::size_t first = line.find_first_not_of(" *\t");
        if (first == std::string::npos) continue;
        line = line.substr(first);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        lines.push_back(line);
        if (line.rfind("Line ", 0) != 0) break;  // no place given: this is the message
    }
    if (lines.empty()) return "unreadable";
    return lines.size() == 2 ? lines[0] + ": " + lines[1] : lines[0];
}

}  // namespace

bool parseJson(std::string_view text, Json::Value* root, std::string* error,
               const std::string& source, JsonReadOptions options) {
    std::string reason;
    bool ok = false;
    try {
        Json::CharReaderBuilder builder;
        if (options.strict) Json::CharReaderBuilder::strictMode(&builder.settings_);
        // Applied after strict mode, which turns special floats off itself.
        if (options.allowSpecialFloats) builder["allowSpecialFloats"] = true;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        ok = reader->parse(text.data(), text.data() + text.size(), root, &errors);
        if (!ok) reason = firstComplaint(errors);
    } catch (const Json::Exception& e) {
        reason = firstComplaint(e.what());
    } catch (const std::bad_alloc&) {
        reason = "too large to read";
    } catch (const std::exception& e) {
        reason = firstComplaint(e.what());
    }
    if (ok) return true;
    *root = Json::Value();
    if (error) *error = (source.empty() ? "" : source + ": ") + "not valid JSON: " + reason;
    return false;
}

}  // namespace eng
