#pragma once
// Protected storage for the social networks' access tokens and user ids.
//
// On desktop the values live in one file in the user's data folder that only
// the user may read (created with mode 0600, replaced atomically on every
// change); tests use the memory backend. Values never reach the log: failures
// name the file or the key, never what is stored under it.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace eng {

class CredentialBackend {
public:
    virtual ~CredentialBackend() = default;
    virtual std::optional<std::string> get(const std::string& key) = 0;
    // Both return false (after one log line) when the change could not be kept.
    virtual bool set(const std::string& key, const std::string& value) = 0;
    virtual bool remove(const std::string& key) = 0;
};

// Lives only as long as the process; for tests and for running without a disk.
class MemoryCredentialBackend : public CredentialBackend {
public:
    std::optional<std::string> get(const std::string& key) override;
    bool set(const std::string& key, const std::string& value) override;
    bool remove(const std::string& key) override;

private:
    std::map<std::string, std::string> values_;
};

// One JSON object of key -> value in a file readable by the user alone. The
// file is read once, on first use; every change writes a fresh copy beside it
// (created 0600, synced) and renames it over the old one, so a crash leaves
// either the old or the new set, never half of one. Only a missing file means
// no credentials: one that cannot be read or understood is moved aside (to
// "<file>.broken", or "<file>.broken-N" when that is taken) with one log line
// before anything is written, and if it cannot be moved it is never written over.
class FileCredentialBackend : public CredentialBackend {
public:
    explicit FileCredentialBackend(std::string path);
    std::optional<std::string> get(const std::string& key) override;
    bool set(const std::string& key, const std::string& value) override;
    bool remove(const std::string& key) override;
    const std::string& path() const { return path_; }

private:
    void load();
    void moveAside(const std::string& problem);
    bool save(const std::map<std::string, std::string>& values);

    std::string path_;
    bool loaded_ = false;
    bool protectFile_ = false;  // unreadable and still in place: never written over
    std::map<std::string, std::string> values_;
};

// Writes `contents` to a new file beside `path` created with `mode` (so it is
// never visible with wider rights, whatever it held before), syncs it, renames
// it over `path` and syncs the folder. False, with one log line naming the
// file, when any step fails; `path` is then left as it was.
bool writeFileAtomically(const std::string& path, const std::string& contents, unsigned mode);

class CredentialStore {
public:
    // The file backend, "credentials.json" in FileUtils' writable folder, is
    // made on first use unless another backend was chosen before.
    static CredentialStore& getInstance();
    static constexpr const char* kFileName = "credentials.json";

    bool set(const std::string& key, const std::string& value);
    std::optional<std::string> get(const std::string& key);
    bool remove(const std::string& key);

    void setBackend(std::unique_ptr<CredentialBackend> backend);
    void useMemoryBackend() { setBackend(std::make_unique<MemoryCredentialBackend>()); }
    void useFileBackend(const std::string& path) {
        setBackend(std::make_unique<FileCredentialBackend>(path));
    }

private:
    CredentialStore() = default;
    CredentialBackend& backend();

    std::mutex mutex_;
    std::unique_ptr<CredentialBackend> backend_;
};

}  // namespace eng
