#pragma once
// A shared library opened while the game runs rather than when it starts.
//
// Sound and HTTP sit on large libraries (the mixer's decoders and sound
// servers, libcurl's TLS and name services): linked, every start of the game
// maps them and all they pull in, though a run may never play a sound or send
// a request. Opened through this on first use, they cost only the runs that
// need them. A library once opened stays for the life of the process.
#include <mutex>
#include <string>

namespace eng {

class SharedLibrary {
public:
    // Opens `file` (a soname such as "libcurl.so.4"); false with the reason in
    // error().
    bool open(const char* file);

    // Sets `fn` to the library's function `name`; false, naming it in
    // error(), when the library has none.
    template <class Fn>
    bool find(const char* name, Fn& fn) {
        void* address = findAddress(name);
        fn = reinterpret_cast<Fn>(address);
        return address != nullptr;
    }

    const std::string& error() const { return error_; }

private:
    void* findAddress(const char* name);

    void* handle_ = nullptr;
    std::string file_;
    std::string error_;
};

// A table of a library's functions, filled the first time it is asked for
// (from any thread, once) by `fill`, which opens the file and finds them, or
// says why it cannot. The file can be changed, which forgets what was loaded
// so that the next use loads that one (for tests).
template <class Table>
class LibraryTable {
public:
    using Fill = bool (*)(const char* file, Table& table, std::string& error);
    LibraryTable(const char* file, Fill fill) : defaultFile_(file), file_(file), fill_(fill) {}

    // The table, or nullptr with the reason in `error`.
    const Table* get(std::string& error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!tried_) {
            tried_ = true;
            Table table{};
            if (fill_(file_.c_str(), table, error_)) {
                table_ = table;
                loaded_ = &table_;
            }
        }
        if (!loaded_) error = error_;
        return loaded_;
    }
    // nullptr: the file the game uses.
    void setFile(const char* file) {
        std::lock_guard<std::mutex> lock(mutex_);
        file_ = file ? file : defaultFile_;
        tried_ = false;
        loaded_ = nullptr;
        error_.clear();
    }

private:
    std::mutex mutex_;
    const char* defaultFile_;
    std::string file_;
    Fill fill_;
    bool tried_ = false;
    Table table_{};
    const Table* loaded_ = nullptr;
    std::string error_;
};

}  // namespace eng
