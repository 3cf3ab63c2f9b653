/*
 * Turns asset names into full paths, reads whole files and picks the folder for saved data. A
 * lookup joins the root, one search-path entry and the name, and the first regular file wins, so
 * the order of the list decides between files of the same name. Replacing the search paths with an
 * empty list puts the default back, because with no entry at all no relative name could be found.
 */
#include "services/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/Log.h"

namespace fs = std::filesystem;

namespace eng {

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

namespace {

// The paths handed out are built on the root, and callers look files up again
// by them (a sheet's picture beside its plist): a relative root would be put
// in front of them a second time, so it is made absolute once, here.
std::string absoluteFolder(const std::string& folder) {
    if (folder.empty()) return folder;
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec).lexically_normal();
    if (ec) return folder;
    // A trailing slash survives normalising as an empty file name, and parent_path() takes it off.
    // The bare root folder has no relative part and is kept.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();  // "Resources/"
    return p.string();
}

}  // namespace

FileUtils::FileUtils() {
    if (const char* env = std::getenv("QUORVEL_RESOURCES"); env && *env)
        root_ = absoluteFolder(env);
    purge();
}

void FileUtils::setResourceRoot(const std::string& root) {
    root_ = absoluteFolder(root);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths.empty() ? std::vector<std::string>{""} : paths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        searchPaths_.insert(searchPaths_.begin(), path);
    else
        searchPaths_.push_back(path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    fs::path p(name);
    if (p.is_absolute()) return fs::is_regular_file(p, ec) ? name : std::string();
    for (const auto& sp : searchPaths_) {
        // Without a root the current folder is used, looked up afresh for each entry. An absolute
        // search path would replace the root here, as the path operator does.
        fs::path candidate = fs::path(root_.empty() ? absoluteFolder(".") : root_) / sp / p;
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
    }
    return {};
}

std::optional<std::string> FileUtils::readFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only a read error counts as failure: an empty file gives an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) {
        log("FileUtils: file not found: %s", name.c_str());
        return std::nullopt;
    }
    auto data = readFile(full);
    if (!data) log("FileUtils: cannot read file: %s", full.c_str());
    return data;
}

std::string FileUtils::getWritablePath() const {
    // The choice is kept until setWritablePath() changes it, and setting an empty path there makes
    // the next call choose again. With XDG_DATA_HOME as /data the result is /data/quorvel/. The
    // folder is created again if it has vanished.
    if (writable_.empty()) {
        std::string dir;
        if (const char* env = std::getenv("QUORVEL_DATA_DIR"); env && *env) {
            dir = env;
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            dir = std::string(xdg) + "/quorvel";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            dir = std::string(home) + "/.local/share/quorvel";
        } else {
            dir = "./quorvel-data";
        }
        writable_ = dir;
    }
    std::error_code ec;
    fs::create_directories(writable_, ec);
    if (ec)
        log("FileUtils: cannot create data folder %s: %s", writable_.c_str(), ec.message().c_str());
    std::string out = writable_;
    if (out.back() != '/') out.push_back('/');
    return out;
}

void FileUtils::setWritablePath(const std::string& path) {
    writable_ = path;
}

void FileUtils::purge() {
    searchPaths_ = {""};
}

}  // namespace eng
