/*
 * Turns one JSON level file into settings records and keeps going when values are bad. load parses
 * the file and remembers which entries of "fields" are objects; createSettings then reads the kept
 * document through readInt, readReal and readSize, and readLines fills the drop matrix. Each fault
 * becomes a text in problems_, which load clears and createSettings does not, so a walk over
 * several layouts gathers the notes of all of them. Without a successful load, createSettings
 * returns a record with nothing filled in.
 */
#include "QvLevelFile.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <utility>

#include "QvEnums.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"

namespace {

constexpr int kMaxElementKinds = 6;

}  // namespace

bool QvLevelFile::load(const std::string& name) {
    // Emptied before anything can fail, so a second load never shows layouts, claims or problems
    // of the file before it.
    root_ = Json::Value();
    layouts_.clear();
    lineClaims_.clear();
    problems_.clear();

    std::string full = eng::FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty()) {
        note("file not found");
        return false;
    }
    std::optional<std::string> bytes = eng::FileUtils::readFile(full);
    if (!bytes) {
        note("file cannot be read");
        return false;
    }

    std::string error;
    if (!eng::parseJson(*bytes, &root_, &error)) {
        std::cout << "Failed to parse configuration\n" << error << "\n";
        note(error);
        return false;
    }

    // Still a success, since the text was valid JSON. With no layouts listed, createSettings hands
    // back an unfilled record.
    if (!root_.isObject()) {
        note("the top level is not an object");
        return true;
    }
    // The const view matters: on a mutable value, JsonCpp's operator[] would insert a null member
    // for a missing key and so change the document.
    const Json::Value& fields = std::as_const(root_)["fields"];
    if (fields.isNull()) {
        note("\"fields\" is missing");
    } else if (!fields.isArray()) {
        note("\"fields\" is not an array");
    } else {
        if (fields.empty()) note("\"fields\" has no layout");
        for (Json::ArrayIndex k = 0; k < fields.size(); ++k) {
            // Positions in "fields" are kept, not copies. For [object, 5, object] layouts_ is {0,
            // 2}, so layout 1 reads entry 2 and its problem texts name entry 2.
            if (fields[k].isObject())
                layouts_.push_back(k);
            else
                note("\"fields\"[" + std::to_string(k) + "] is not an object");
        }
    }
    return true;
}

QvGameSettings* QvLevelFile::createSettings(int layout) {
    lineClaims_.clear();
    auto* settings = new QvGameSettings();
    if (!root_.isObject()) return settings;

    settings->time_factor = readReal(root_, "time_factor", "");
    settings->need_elements = readInt(root_, "need_elements", "");
    settings->game_type = readInt(root_, "game_type", "");
    settings->moving_type = readInt(root_, "moving_type", "");
    std::int32_t kinds = readInt(root_, "elements_type_count", "");
    // A count of 9 becomes 6. A missing one was read as 0 and becomes 1, so there is at least one
    // kind to draw from.
    settings->elements_type_count = std::clamp(kinds, 1, kMaxElementKinds);
    if (settings->elements_type_count != kinds)
        note("\"elements_type_count\" " + std::to_string(kinds) + " is outside 1.." +
             std::to_string(kMaxElementKinds) + "; using " +
             std::to_string(settings->elements_type_count));

    // An unknown layout is not an error here: the record keeps the top-level values and gets no
    // sizes and no drop matrix.
    if (layout < 0 || layout >= getLayoutCount()) return settings;
    const Json::ArrayIndex index = layouts_[static_cast<std::size_t>(layout)];
    const Json::Value& fieldsEntry = std::as_const(root_)["fields"][index];
    const std::string where = "\"fields\"[" + std::to_string(index) + "].";
    settings->colums = readSize(fieldsEntry, "colums", where);
    settings->rows = readSize(fieldsEntry, "rows", where);
    settings->rotate = readInt(fieldsEntry, "rotate", where);

    // The mini-game file has no drop lines of its own: the board view builds them.
    if (settings->game_type != MODE_NONE) {
        // Sized from the clamped values, not the raw ones, and before readLines adds lines to it.
        auto* matrix = new QvLevelDropMatrix();
        matrix->initWith(0, settings->colums, settings->rows);
        readLines(fieldsEntry, where, matrix);
        settings->drop_matrix = matrix;
    }
    return settings;
}

std::int32_t QvLevelFile::readInt(const Json::Value& object, const char* key,
                                  const std::string& where) {
    const Json::Value& v = object[key];
    const std::string name = where + "\"" + key + "\"";
    if (v.isNull()) {
        note(name + " is missing");
        return 0;
    }
    // JsonCpp also answers true for a real with a whole value in range, so 4.0 is taken as 4
    // without a note.
    if (v.isInt()) return v.asInt();
    if (!v.isNumeric() || v.isBool()) {
        note(name + " is not a number");
        return 0;
    }
    // A real, or an integer beyond 32 bits: truncate and pin to the int range.
    double d = v.asDouble();
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (d < lo || d > hi)
        note(name + " is out of range");
    else if (d != std::trunc(d))
        note(name + " is not an integer");
    // Clamping comes before the cast because converting a double outside the int range is
    // undefined. 2.7 is noted and read as 2; 3000000000 is noted and read as 2147483647.
    return static_cast<std::int32_t>(std::clamp(std::trunc(d), lo, hi));
}

float QvLevelFile::readReal(const Json::Value& object, const char* key, const std::string& where) {
    const Json::Value& v = object[key];
    const std::string name = where + "\"" + key + "\"";
    if (v.isNull()) {
        note(name + " is missing");
        return 0;
    }
    if (!v.isNumeric() || v.isBool()) {
        note(name + " is not a number");
        return 0;
    }
    return static_cast<float>(v.asDouble());
}

std::int32_t QvLevelFile::readSize(const Json::Value& layout, const char* key,
                                   const std::string& where) {
    // A grown list after readInt means this key has been reported. A missing "rows" gives one note
    // and size 1; a "rows" of 0 passes readInt silently and gets the range note instead.
    const std::size_t known = problems_.size();
    std::int32_t size = readInt(layout, key, where);
    std::int32_t clamped =
        std::clamp(size, 1, static_cast<std::int32_t>(QvLevelDropMatrix::kMaxSide));
    // A size that was not even a number has been reported already.
    if (clamped != size && problems_.size() == known)
        note(where + "\"" + key + "\" " + std::to_string(size) + " is outside 1.." +
             std::to_string(QvLevelDropMatrix::kMaxSide) + "; using " + std::to_string(clamped));
    return clamped;
}

void QvLevelFile::readLines(const Json::Value& layout, const std::string& where,
                            QvLevelDropMatrix* matrix) {
    const Json::Value& lines = layout["drop_matrix"];
    if (lines.isNull()) {
        note(where + "\"drop_matrix\" is missing");
        return;
    }
    if (!lines.isArray()) {
        note(where + "\"drop_matrix\" is not an array");
        return;
    }
    for (Json::ArrayIndex k = 0; k < lines.size(); ++k) {
        const Json::Value& entry = lines[k];
        const std::string at = where + "\"drop_matrix\"[" + std::to_string(k) + "]";
        if (!entry.isObject()) {
            note(at + " is not an object");
            // The placeholder keeps the two lists in step: lineClaims_[k] belongs to
            // "drop_matrix"[k].
            lineClaims_.push_back(-1);
            continue;
        }
        const std::string in = at + ".";
        // A line with a missing or bad number is still added, with 0 in that place; only an entry
        // that is not an object is skipped.
        float sx = float(readInt(entry, "sX", in)), sy = float(readInt(entry, "sY", in));
        float ex = float(readInt(entry, "eX", in)), ey = float(readInt(entry, "eY", in));
        std::int32_t orientation = readInt(entry, "or", in);
        lineClaims_.push_back(matrix->addLine(new QvLine({sx, sy}, {ex, ey}, orientation)));
    }
}
