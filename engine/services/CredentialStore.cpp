#include "services/CredentialStore.h"

#include <fcntl.h>
#include <json/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"
#include "services/TempFiles.h"

namespace eng {

namespace {

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents, unsigned mode) {
    std::string tmp;
    int fd = -1;
    // O_EXCL: a left-over temp file of a crashed run is never reused with its
    // old rights; a fresh name is taken instead.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = tempPathFor(path);
        fd =
            ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        log("writeFileAtomically: cannot create %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const bool sync = FileUtils::getInstance().getSyncWrites();
    bool ok = writeAll(fd, contents) && (!sync || ::fsync(fd) == 0);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        log("writeFileAtomically: cannot write %s: %s", path.c_str(), std::strerror(err));
        return false;
    }
    // The rename itself is only durable once the folder is synced.
    int dir = sync ? ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// ---------------------------------------------------------------------------

std::optional<std::string> MemoryCredentialBackend::get(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemoryCredentialBackend::set(const std::string& key, const std::string& value) {
    values_[key] = value;
    return true;
}

bool MemoryCredentialBackend::remove(const std::string& key) {
    values_.erase(key);
    return true;
}

// ---------------------------------------------------------------------------

FileCredentialBackend::FileCredentialBackend(std::string path) : path_(std::move(path)) {
    // A save that was killed leaves its copy, tokens and all, beside the file.
    removeLeftoverTempFiles(path_);
}

void FileCredentialBackend::load() {
    if (loaded_) return;
    loaded_ = true;
    // Only a file that is not there means "nothing stored yet". One that
    // cannot be read or understood may still hold every token: it is moved
    // aside before anything is written in its place.
    std::string problem;
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;
        problem = std::strerror(errno);
    }
    struct stat st {};
    std::string text;
    if (fd >= 0) {
        if (::fstat(fd, &st) != 0) problem = std::strerror(errno);
        char buf[4096];
        while (problem.empty()) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = std::strerror(errno);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        ::close(fd);
    }
    if (problem.empty()) {
        Json::Value root;
        // What the parser says may quote the file's text, so it is not logged.
        if (!parseJson(text, &root) || !root.isObject()) {
            problem = "not a JSON object";
        } else {
            for (const auto& key : root.getMemberNames()) {
                if (!root[key].isString()) {
                    problem = "a value that is not text";
                    break;
                }
                values_[key] = root[key].asString();
            }
        }
    }
    if (!problem.empty()) {
        values_.clear();
        moveAside(problem);
        return;
    }
    // A file that others may read (copied in by hand, or restored from a
    // backup) is replaced by one only the user can read.
    if ((st.st_mode & 077) != 0) {
        log("CredentialStore: %s was readable by others; rewriting it for the user alone",
            path_.c_str());
        save(values_);
    }
}

void FileCredentialBackend::moveAside(const std::string& problem) {
    // Never over an earlier backup: a second bad file gets a numbered name.
    std::string aside = path_ + ".broken";
    struct stat st {};
    for (int n = 2; ::lstat(aside.c_str(), &st) == 0; ++n)
        aside = path_ + ".broken-" + std::to_string(n);
    if (::rename(path_.c_str(), aside.c_str()) != 0) {
        protectFile_ = true;
        log("CredentialStore: cannot read credentials from %s (%s) nor move it aside (%s); it "
            "will not be written over",
            path_.c_str(), problem.c_str(), std::strerror(errno));
        return;
    }
    ::chmod(aside.c_str(), 0600);  // what it holds stays the user's alone
    log("CredentialStore: cannot read credentials from %s (%s); moved it to %s and started "
        "without them",
        path_.c_str(), problem.c_str(), aside.c_str());
}

bool FileCredentialBackend::save(const std::map<std::string, std::string>& values) {
    if (protectFile_) {
        log("CredentialStore: %s could not be read nor moved aside; nothing is saved over it",
            path_.c_str());
        return false;
    }
    Json::Value root(Json::objectValue);
    for (const auto& [k, v] : values) root[k] = v;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    if (!writeFileAtomically(path_, Json::writeString(builder, root), 0600)) {
        log("CredentialStore: cannot save credentials to %s", path_.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> FileCredentialBackend::get(const std::string& key) {
    load();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool FileCredentialBackend::set(const std::string& key, const std::string& value) {
    load();
    auto next = values_;
    next[key] = value;
    if (!save(next)) return false;  // memory keeps matching the disk
    values_ = std::move(next);
    return true;
}

bool FileCredentialBackend::remove(const std::string& key) {
    load();
    if (!values_.count(key)) return true;
    auto next = values_;
    next.erase(key);
    if (!save(next)) return false;
    values_ = std::move(next);
    return true;
}

// ---------------------------------------------------------------------------

CredentialStore& CredentialStore::getInstance() {
    static CredentialStore instance;
    return instance;
}

CredentialBackend& CredentialStore::backend() {
    if (!backend_)
        backend_ = std::make_unique<FileCredentialBackend>(
            FileUtils::getInstance().getWritablePath() + kFileName);
    return *backend_;
}

bool CredentialStore::set(const std::string& key, const std::string& value) {
    assert(!key.empty());
    std::lock_guard<std::mutex> lock(mutex_);
    return backend().set(key, value);
}

std::optional<std::string> CredentialStore::get(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return backend().get(key);
}

bool CredentialStore::remove(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return backend().remove(key);
}

void CredentialStore::setBackend(std::unique_ptr<CredentialBackend> backend) {
    std::lock_guard<std::mutex> lock(mutex_);
    backend_ = std::move(backend);
}

}  // namespace eng
