#pragma once
// Apple's XML property lists, as texture-packing tools and particle editors
// write them: dict, array, string, integer, real, true/false, data, date.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"

namespace eng {

class PlistReader;

class PlistValue {
public:
    enum class Kind { None, Dict, Array, String, Integer, Real, Bool, Data, Date };

    Kind kind() const { return kind_; }
    bool isDict() const { return kind_ == Kind::Dict; }

    // A dict's member, null when absent or when this is not a dict.
    const PlistValue* get(const std::string& key) const;
    const std::map<std::string, PlistValue>& dict() const { return dict_; }
    const std::vector<PlistValue>& array() const { return array_; }

    // Conversions are lenient the way the tools' files need: numbers written as
    // strings read as numbers, and a missing value gives the fallback.
    std::string asString(const std::string& fallback = "") const;
    double asNumber(double fallback = 0) const;
    bool asBool(bool fallback = false) const;

    static const PlistValue* member(const PlistValue* dict, const std::string& key) {
        return dict ? dict->get(key) : nullptr;
    }

private:
    friend class PlistReader;
    Kind kind_ = Kind::None;
    std::string text_;
    std::map<std::string, PlistValue> dict_;
    std::vector<PlistValue> array_;
};

class PropertyList {
public:
    // The root value of a property-list document; nullopt (one log line naming
    // `what`) when it is not one.
    static std::optional<PlistValue> parse(const std::string& xml, const std::string& what);
    // Reads the file through FileUtils.
    static std::optional<PlistValue> parseFile(const std::string& name);

    // "{x,y}" and "{{x,y},{w,h}}" as the tools write points and rectangles;
    // nullopt when the text holds too few numbers.
    static std::optional<Vec2> parsePoint(const std::string& text);
    static std::optional<Size> parseSize(const std::string& text);
    static std::optional<Rect> parseRect(const std::string& text);
};

}  // namespace eng
