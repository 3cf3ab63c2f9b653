/*
 * Turns property-list XML into a tree of PlistValue, and picks the numbers out of point, size and
 * rectangle strings. parse finds the first element under plist and PlistReader::read descends from
 * there, one call per element. Scalars keep their source text and are converted only when
 * asString, asNumber or asBool is called, so a malformed number shows up there and not while
 * parsing. An error at any depth discards the whole tree.
 */
#include "render/PropertyList.h"

#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "base/Log.h"
#include "services/FileUtils.h"

namespace eng {

namespace {
// Deep nesting is not something a sheet or emitter needs; it is a broken or
// hostile file, and recursion must stop somewhere.
constexpr int kMaxDepth = 64;

// Collects the numbers in order and treats everything else as a separator, so braces, commas and
// spaces need no parsing: "{{2,3},{10,20}}" gives 2, 3, 10, 20.
std::vector<double> numbersIn(const std::string& text) {
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            // strtod leaves end at p when no number starts there, as with a lone "-". Falling
            // through to ++p then keeps the loop moving.
            if (end != p) {
                out.push_back(v);
                p = end;
                continue;
            }
        }
        ++p;
    }
    return out;
}
}  // namespace

// Kept in a class so it can fill PlistValue's private members.
class PlistReader {
public:
    static bool read(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error);
};

// The result points into this value's own map, so it must not outlive this value.
const PlistValue* PlistValue::get(const std::string& key) const {
    if (kind_ != Kind::Dict) return nullptr;
    auto it = dict_.find(key);
    return it == dict_.end() ? nullptr : &it->second;
}

std::string PlistValue::asString(const std::string& fallback) const {
    switch (kind_) {
        case Kind::String:
        case Kind::Integer:
        case Kind::Real:
        case Kind::Data:
        case Kind::Date:
            return text_;
        case Kind::Bool:
            // The reader stores the element's name here, so this is "true" or "false".
            return text_;
        default:
            return fallback;
    }
}

double PlistValue::asNumber(double fallback) const {
    switch (kind_) {
        case Kind::Integer:
        case Kind::Real:
        case Kind::String: {
            char* end = nullptr;
            double v = std::strtod(text_.c_str(), &end);
            // Trailing text is ignored, so "12px" gives 12; text that does not start with a
            // number, the empty string included, gives the fallback.
            return end == text_.c_str() ? fallback : v;
        }
        case Kind::Bool:
            return text_ == "true" ? 1.0 : 0.0;
        default:
            return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (kind_) {
        case Kind::Bool:
            return text_ == "true";
        case Kind::Integer:
        case Kind::Real:
            // Called without a fallback, so a number element whose text cannot be read counts as 0
            // and gives false, not this method's fallback.
            return asNumber() != 0;
        case Kind::String:
            // The match is exact: "yes" or "True" gives false, not the fallback.
            return text_ == "true" || text_ == "YES" || text_ == "1";
        default:
            return fallback;
    }
}

std::optional<PlistValue> PropertyList::parse(const std::string& xml, const std::string& what) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) {
        log("PropertyList: %s is not XML: %s", what.c_str(), res.description());
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("plist");
    pugi::xml_node first = root ? root.first_child() : pugi::xml_node();
    while (first && first.type() != pugi::node_element) first = first.next_sibling();
    // A missing plist element ends up here too, since first is then a null node.
    if (!first) {
        log("PropertyList: %s holds no property list", what.c_str());
        return std::nullopt;
    }
    PlistValue value;
    std::string error;
    if (!PlistReader::read(first, value, 0, error)) {
        log("PropertyList: %s is broken: %s", what.c_str(), error.c_str());
        return std::nullopt;
    }
    return value;
}

// Fills `out` from one element. On failure `error` is set and `out` may be half filled, so the
// caller has to drop it, as parse does.
bool PlistReader::read(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error) {
    using Kind = PlistValue::Kind;
    // The root is depth 0, so a value at depth 64 is still read and one at 65 is refused.
    if (depth > kMaxDepth) {
        error = "nested too deeply";
        return false;
    }
    const char* name = node.name();
    if (!std::strcmp(name, "dict")) {
        out.kind_ = Kind::Dict;
        // Keys and values are siblings in the XML; a key's value is the next element after it.
        for (pugi::xml_node k = node.child("key"); k; k = k.next_sibling("key")) {
            pugi::xml_node v = k.next_sibling();
            while (v && v.type() != pugi::node_element) v = v.next_sibling();
            // Two keys in a row are caught here so that the message names the key lacking a value,
            // rather than calling the second key an unknown element.
            if (!v || !std::strcmp(v.name(), "key")) {
                error = std::string("key \"") + k.child_value() + "\" has no value";
                return false;
            }
            PlistValue child;
            if (!read(v, child, depth + 1, error)) return false;
            // When a key is repeated, the last value wins.
            out.dict_[k.child_value()] = std::move(child);
        }
    } else if (!std::strcmp(name, "array")) {
        out.kind_ = Kind::Array;
        for (pugi::xml_node v = node.first_child(); v; v = v.next_sibling()) {
            if (v.type() != pugi::node_element) continue;
            PlistValue child;
            if (!read(v, child, depth + 1, error)) return false;
            out.array_.push_back(std::move(child));
        }
    } else if (!std::strcmp(name, "string")) {
        out.kind_ = Kind::String;
        // child_value is an empty string for an element without text, so an empty string element
        // is a String, not a missing value.
        out.text_ = node.child_value();
    } else if (!std::strcmp(name, "integer")) {
        out.kind_ = Kind::Integer;
        out.text_ = node.child_value();
    } else if (!std::strcmp(name, "real")) {
        out.kind_ = Kind::Real;
        out.text_ = node.child_value();
    } else if (!std::strcmp(name, "true") || !std::strcmp(name, "false")) {
        out.kind_ = Kind::Bool;
        // These elements carry no text; the name is what asBool and asNumber compare with "true".
        out.text_ = name;
    } else if (!std::strcmp(name, "data")) {
        out.kind_ = Kind::Data;
        out.text_ = node.child_value();
    } else if (!std::strcmp(name, "date")) {
        out.kind_ = Kind::Date;
        out.text_ = node.child_value();
    } else {
        error = std::string("unknown element <") + name + ">";
        return false;
    }
    return true;
}

std::optional<PlistValue> PropertyList::parseFile(const std::string& name) {
    auto text = FileUtils::getInstance().getStringFromFile(name);
    if (!text) return std::nullopt;
    return parse(*text, "\"" + name + "\"");
}

std::optional<Vec2> PropertyList::parsePoint(const std::string& text) {
    auto n = numbersIn(text);
    // Extra numbers are ignored, so "{{1,2},{3,4}}" read as a point gives (1, 2).
    if (n.size() < 2) return std::nullopt;
    return Vec2(static_cast<float>(n[0]), static_cast<float>(n[1]));
}

std::optional<Size> PropertyList::parseSize(const std::string& text) {
    auto n = numbersIn(text);
    if (n.size() < 2) return std::nullopt;
    return Size(static_cast<float>(n[0]), static_cast<float>(n[1]));
}

std::optional<Rect> PropertyList::parseRect(const std::string& text) {
    auto n = numbersIn(text);
    // Taken in the order x, y, width, height.
    if (n.size() < 4) return std::nullopt;
    return Rect(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                static_cast<float>(n[3]));
}

}  // namespace eng
