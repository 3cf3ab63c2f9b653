#include "services/UserDefault.h"

#include <fcntl.h>
#include <json/json.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>

#include "base/Log.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"
#include "services/TempFiles.h"

namespace eng {

namespace {

constexpr int kFormatVersion = 1;

UserDefault* g_instance = nullptr;
std::string g_filePath;
std::function<void(UserDefault::FlushStage)> g_flushHook;

// How long a save waits for another game on the same data folder to finish its own.
constexpr int kLockWaitMs = 2000;

std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Reads a whole file. nullopt with *missing set when there is no file to read
// (fresh install), nullopt with *error set when there is one we cannot read.
std::optional<std::string> readWhole(const std::string& path, bool* missing, std::string* error) {
    *missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            *missing = true;
        } else {
            *error = errnoText("open");
        }
        return std::nullopt;
    }
    std::string data;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = errnoText("read");
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// An advisory lock on "<file>.lock", held while it lives. The lock file itself
// stays: removing it would let two savers lock two different files.
class SaveLock {
public:
    explicit SaveLock(std::string path) : path_(std::move(path)) {}
    ~SaveLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool acquire(int waitMs, std::string* error) {
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            *error = errnoText(("open " + path_).c_str());
            return false;
        }
        for (int waited = 0;; waited += 2) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                *error = errnoText(("lock " + path_).c_str());
                return false;
            }
            if (waited >= waitMs) {
                *error = "another game has been saving to this folder for " +
                         std::to_string(waitMs) + " ms";
                return false;
            }
            ::usleep(2000);
        }
    }

private:
    std::string path_;
    int fd_ = -1;
};

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Text that holds a whole number, a real number or true/false.
std::optional<double> parseNumber(const std::string& text) {
    if (text == "true") return 1.0;
    if (text == "false") return 0.0;
    double d = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, d);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return d;
}

// Casting an out-of-range double to int is undefined, so saturate instead.
int32_t saturateToInt(double d) {
    if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

std::string numberText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

// A float is kept as the double nearest to its shortest decimal text, so 0.1f
// reads back as "0.1" rather than "0.10000000149011612", and still converts
// back to exactly the same float.
double floatToStored(float f) {
    if (!std::isfinite(f)) return f;
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    if (ec == std::errc() && std::from_chars(buf, ptr, d).ec == std::errc() &&
        static_cast<float>(d) == f)
        return d;
    return f;
}

}  // namespace

UserDefault& UserDefault::getInstance() {
    if (!g_instance) {
        static bool exitHookInstalled = false;
        if (!exitHookInstalled) {
            // A normal exit saves what the game set but did not flush yet.
            std::atexit([] { purgeSharedUserDefault(); });
            exitHookInstalled = true;
        }
        g_instance = new UserDefault(defaultFilePath());
    }
    return *g_instance;
}

void UserDefault::purgeSharedUserDefault() {
    if (!g_instance) return;
    if (!g_instance->flush()) {
        log("UserDefault: keeping unsaved settings for %s in memory", g_instance->path_.c_str());
        return;
    }
    delete g_instance;
    g_instance = nullptr;
}

void UserDefault::setFilePath(const std::string& path) {
    g_filePath = path;
}

std::string UserDefault::defaultFilePath() {
    if (!g_filePath.empty()) return g_filePath;
    return FileUtils::getInstance().getWritablePath() + "settings.json";
}

void UserDefault::setFlushStageHookForTesting(std::function<void(FlushStage)> hook) {
    g_flushHook = std::move(hook);
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {
    load();
}

UserDefault::~UserDefault() = default;

void UserDefault::load() {
    // A temporary file is only complete once it has been renamed; one whose
    // process is gone is what an interrupted save left behind. Another game
    // running on the same folder may be writing its own right now.
    removeLeftoverTempFiles(path_);

    bool missing = false;
    std::string problem;
    auto data = readWhole(path_, &missing, &problem);
    if (missing) return;

    size_t skipped = 0;
    if (data) {
        Json::Value root;
        std::string parseError;
        if (data->empty()) {
            problem = "empty file";
        } else if (!parseJson(*data, &root, &parseError, {},
                              {.strict = true, .allowSpecialFloats = true})) {
            problem = parseError;
        } else if (!root.isObject() || !root["version"].isInt()) {
            problem = "no version field";
        } else if (root["version"].asInt() != kFormatVersion) {
            problem = "unknown version " + std::to_string(root["version"].asInt());
        } else if (!root["values"].isObject()) {
            problem = "no values object";
        } else {
            const Json::Value& values = root["values"];
            for (auto it = values.begin(); it != values.end(); ++it) {
                const std::string key = it.name();
                const Json::Value& v = *it;
                if (v.isBool()) {
                    values_[key] = v.asBool();
                } else if (v.isInt()) {
                    values_[key] = static_cast<int32_t>(v.asInt());
                } else if (v.isNumeric()) {
                    // Integers beyond 32 bits were not written by us; keeping
                    // them as reals loses nothing.
                    values_[key] = v.asDouble();
                } else if (v.isString()) {
                    values_[key] = v.asString();
                } else {
                    ++skipped;
                }
            }
            if (skipped == 0) return;
        }
    }

    // From here on the file on disk is not what we would write: it is kept
    // as a backup rather than replaced by the next save.
    std::string backup, moveError;
    if (!moveAside(&backup, &moveError)) {
        protectExistingFile_ = true;
        log("UserDefault: settings file %s is unusable (%s) and could not be moved aside (%s); it "
            "will not be "
            "overwritten",
            path_.c_str(), problem.empty() ? "unusable entries" : problem.c_str(),
            moveError.c_str());
        return;
    }
    dirty_ = true;  // so the next flush puts a good file in its place
    if (skipped > 0) {
        log("UserDefault: settings file %s had %zu unusable entries; kept the others, original "
            "saved as %s",
            path_.c_str(), skipped, backup.c_str());
    } else {
        log("UserDefault: settings file %s is unreadable (%s); moved it to %s and started from "
            "defaults",
            path_.c_str(), problem.c_str(), backup.c_str());
    }
}

bool UserDefault::moveAside(std::string* backupPath, std::string* error) {
    // Never overwrite an earlier backup: a second bad file in the same second
    // gets a numbered name.
    const std::string base =
        path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string candidate = base;
    for (int n = 2; pathExists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    if (::rename(path_.c_str(), candidate.c_str()) != 0) {
        *error = errnoText("rename");
        return false;
    }
    *backupPath = candidate;
    return true;
}

std::string UserDefault::serialize(const std::vector<std::string>& leaveOut) const {
    Json::Value values(Json::objectValue);
    for (const auto& [key, value] : values_) {
        if (std::find(leaveOut.begin(), leaveOut.end(), key) != leaveOut.end()) continue;
        std::visit(
            [&, &k = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int32_t>)
                    values[k] = Json::Int(v);
                else
                    values[k] = v;
            },
            value);
    }
    Json::Value root(Json::objectValue);
    root["version"] = kFormatVersion;
    root["values"] = std::move(values);

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["useSpecialFloats"] = true;
    builder["precision"] = 17;  // every double survives the trip
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}

bool UserDefault::flush() {
    if (!dirty_) return true;
    if (protectExistingFile_) {
        log("UserDefault: not saving %s: the unusable file there could not be backed up",
            path_.c_str());
        return false;
    }
    std::string error;
    if (!writeAtomically(serialize({}), &error)) {
        log("UserDefault: cannot save settings to %s: %s", path_.c_str(), error.c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

bool UserDefault::writeAtomically(const std::string& contents, std::string* error) {
    // Two games sharing a data folder take turns: each save holds the lock
    // from its temporary file to the rename, so the last one wins whole.
    SaveLock lock(path_ + ".lock");
    if (!lock.acquire(kLockWaitMs, error)) return false;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = tempPathFor(path_);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        *error = errnoText(("create " + temp).c_str());
        return false;
    }
    bool ok = writeAll(fd, contents);
    if (!ok) *error = errnoText("write");
    const bool sync = FileUtils::getInstance().getSyncWrites();
    if (ok && sync && ::fsync(fd) != 0) {
        *error = errnoText("fsync");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *error = errnoText("close");
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (g_flushHook) g_flushHook(FlushStage::TempWritten);

    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        *error = errnoText("rename");
        ::unlink(temp.c_str());
        return false;
    }
    if (g_flushHook) g_flushHook(FlushStage::Renamed);

    // The rename is only durable once the folder's entry is on disk. The new
    // file is already in place, so a failure here is reported but not undone.
    if (!sync) return true;
    int dirFd = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0) {
        *error = errnoText("sync folder");
        if (dirFd >= 0) ::close(dirFd);
        return false;
    }
    ::close(dirFd);
    return true;
}

const UserDefault::Value* UserDefault::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void UserDefault::set(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    dirty_ = true;
}

std::optional<double> UserDefault::numberOf(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return *d;
    return parseNumber(std::get<std::string>(v));
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Value* v = find(key);
    auto n = v ? numberOf(*v) : std::nullopt;
    return n ? *n != 0.0 : defaultValue;
}

int32_t UserDefault::getIntegerForKey(const std::string& key, int32_t defaultValue) const {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto* i = std::get_if<int32_t>(v)) return *i;
    // Whole-number text is parsed as an integer first: going through a double
    // would be exact too, but this keeps "-2147483648" obviously right.
    if (auto* s = std::get_if<std::string>(v)) {
        int32_t i = 0;
        auto [ptr, ec] = std::from_chars(s->data(), s->data() + s->size(), i);
        if (ec == std::errc() && ptr == s->data() + s->size() && !s->empty()) return i;
    }
    auto n = numberOf(*v);
    return n && !std::isnan(*n) ? saturateToInt(*n) : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    const Value* v = find(key);
    auto n = v ? numberOf(*v) : std::nullopt;
    return n ? static_cast<float>(*n) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    const Value* v = find(key);
    auto n = v ? numberOf(*v) : std::nullopt;
    return n ? *n : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& defaultValue) const {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto* b = std::get_if<bool>(v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int32_t>(v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(v)) return numberText(*d);
    return std::get<std::string>(*v);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, value);
}
void UserDefault::setIntegerForKey(const std::string& key, int32_t value) {
    set(key, value);
}
void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, floatToStored(value));
}
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    set(key, value);
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

bool UserDefault::hasKey(const std::string& key) const {
    return find(key) != nullptr;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (values_.erase(key) > 0) dirty_ = true;
}

}  // namespace eng
