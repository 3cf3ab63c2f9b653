#pragma once
// Finding and reading asset files, and where the game may write.
//
// Assets live under one resource root. The search-path list holds folders
// relative to that root (an empty entry is the root itself) and is tried in
// order; the default list is just the root. purge() returns to the default.
#include <optional>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& getInstance();

    // The folder that holds the assets. Set once at start by the platform entry
    // (a flag, the QUORVEL_RESOURCES variable, or beside the binary).
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return root_; }

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Full path of the first search-path folder that holds `name`; an absolute
    // name that exists is returned as it is. Empty when nothing matches.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

    // Whole file contents; nullopt (with one log line naming the file) when
    // the file is not found or cannot be read.
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    // Reads a file by full path, no search.
    static std::optional<std::string> readFile(const std::string& fullPath);

    // The per-user data folder (XDG data home on Linux, "quorvel" inside it),
    // created on first use. The QUORVEL_DATA_DIR variable or a flag of the
    // platform entry (setWritablePath) points it elsewhere. Ends with '/'.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Whether saved files (settings, credentials) are forced onto the disk
    // before a save counts as done. Saves stay atomic either way (a new file
    // renamed over the old one); without the sync a power cut may lose the
    // last ones. On by default; a simulation that plays thousands of games
    // into a scratch folder turns it off.
    void setSyncWrites(bool sync) { syncWrites_ = sync; }
    bool getSyncWrites() const { return syncWrites_; }

    // Forgets search paths (back to the default list) and lookup caches.
    void purge();

private:
    FileUtils();
    std::string root_;
    std::vector<std::string> searchPaths_;
    mutable std::string writable_;
    bool syncWrites_ = true;
};

}  // namespace eng
