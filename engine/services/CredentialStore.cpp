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

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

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
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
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
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return;  // nothing stored yet

    auto text = FileUtils::readFile(path_);
    Json::Value root;
    // What the parser says may quote the file's text, so it is not logged.
    bool ok = text && parseJson(*text, &root) && root.isObject();
    if (ok) {
        for (const auto& key : root.getMemberNames()) {
            if (!root[key].isString()) {
                ok = false;
                break;
            }
            values_[key] = root[key].asString();
        }
    }
    if (!ok) {
        values_.clear();
        log("CredentialStore: cannot read credentials from %s; starting without them",
            path_.c_str());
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

bool FileCredentialBackend::save(const std::map<std::string, std::string>& values) {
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
