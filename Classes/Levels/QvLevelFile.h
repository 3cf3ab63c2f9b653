#pragma once
// One level file, parsed once. The game draws one of its layouts; the level
// checker walks all of them. Whatever is wrong with the file is noted as a
// problem text and read as 0 or empty, so nothing here throws or aborts.
#include <json/json.h>

#include <string>
#include <vector>

#include "QvGameSettings.h"

class QvLevelFile {
public:
    // Reads name through the engine's file lookup and parses it. False when the
    // file is missing, unreadable or not JSON; the document is then empty.
    bool load(const std::string& name);

    // The entries of "fields" that are objects, in file order.
    int getLayoutCount() const { return static_cast<int>(layouts_.size()); }
    // Where layout `layout` sits in "fields".
    int getFieldIndex(int layout) const {
        return static_cast<int>(layouts_.at(static_cast<std::size_t>(layout)));
    }

    // A new record (one reference for the caller, who also takes over its drop
    // matrix) from the top-level values and layout `layout`. Sizes are clamped
    // to what a drop matrix can hold.
    QvGameSettings* createSettings(int layout);

    // Cells claimed by each drop line of the last createSettings, in file order;
    // -1 for an entry that is not a line at all.
    const std::vector<int>& getLineClaims() const { return lineClaims_; }
    const std::vector<std::string>& getProblems() const { return problems_; }

private:
    std::int32_t readInt(const Json::Value& object, const char* key, const std::string& where);
    float readReal(const Json::Value& object, const char* key, const std::string& where);
    std::int32_t readSize(const Json::Value& layout, const char* key, const std::string& where);
    void readLines(const Json::Value& layout, const std::string& where, QvLevelDropMatrix* matrix);
    void note(std::string problem) { problems_.push_back(std::move(problem)); }

    Json::Value root_;
    std::vector<Json::ArrayIndex> layouts_;
    std::vector<int> lineClaims_;
    std::vector<std::string> problems_;
};
