#pragma once
// A shared library opened while the game runs rather than when it starts.
//
// Sound and HTTP sit on large libraries (the mixer's decoders and sound
// servers, libcurl's TLS and name services): linked, every start of the game
// maps them and all they pull in, though a run may never play a sound or send
// a request. Opened through this on first use, they cost only the runs that
// need them. A library once opened stays for the life of the process.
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

}  // namespace eng
