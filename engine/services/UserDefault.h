#pragma once
// The key-value settings store: everything the game keeps between runs.
//
// One process-wide object, created on first use from the settings file and
// dropped by purgeSharedUserDefault() (every screen change does that); the next
// getInstance() reads the file again. Values live in memory and reach the disk
// only through flush(), which replaces the file atomically, so a crash leaves
// either the previous or the new complete file.
//
// The file is JSON: {"version": 1, "values": {key: value, ...}}, one member per
// key, the value's JSON kind giving its type (true/false, integer, real, text).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class UserDefault {
public:
    // Points in the save where a test may stop the process dead.
    enum class FlushStage {
        TempWritten,  // the temporary file is complete and synced, not yet renamed
        Renamed,      // the temporary file has replaced the settings file
    };

    static UserDefault& getInstance();
    // Flushes pending changes and drops the object. When that flush fails the
    // object is kept (its values are not thrown away) and the next getInstance()
    // returns it, so a later flush can still save them.
    static void purgeSharedUserDefault();

    // Where the file lives. Empty (the default) means the data folder's
    // "settings.json". Takes effect for the next object: call it before first
    // use, or follow it with purgeSharedUserDefault().
    static void setFilePath(const std::string& path);
    // The path the next object would use (the current one's path may differ).
    static std::string defaultFilePath();
    const std::string& filePath() const { return path_; }

    // Only for tests that simulate a crash in the middle of a save.
    static void setFlushStageHookForTesting(std::function<void(FlushStage)> hook);

    // Readers convert between types: a number read as bool is "non-zero", a
    // number read as text gives its decimal text, text that holds a number (or
    // "true"/"false") reads as that number. Anything else gives the default.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int32_t value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);

    // Writes the values if anything changed since the last good flush. False
    // (with one log line) when the file could not be written; the values stay
    // in memory and the file on disk is left as it was.
    bool flush();
    // Every value as the next flush would write it, keys in order: what a
    // recorded game stores at its start and what its state hash covers.
    std::string contents() const { return serialize({}); }
    // The same without the values of `leaveOut`: preferences that change how
    // the game looks and not what it does.
    std::string contentsWithout(const std::vector<std::string>& leaveOut) const {
        return serialize(leaveOut);
    }

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    using Value = std::variant<bool, int32_t, double, std::string>;

    explicit UserDefault(std::string path);
    void load();
    // Moves an unusable settings file aside; false when it could not be moved.
    bool moveAside(std::string* backupPath, std::string* error);
    std::string serialize(const std::vector<std::string>& leaveOut) const;
    bool writeAtomically(const std::string& contents, std::string* error);
    const Value* find(const std::string& key) const;
    static std::optional<double> numberOf(const Value& v);
    void set(const std::string& key, Value value);

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    // An unusable file we could not move aside is never written over.
    bool protectExistingFile_ = false;
};

}  // namespace eng
