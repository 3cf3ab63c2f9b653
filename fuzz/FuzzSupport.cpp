/*
 * Gives the process one private temporary folder and the means to fill and empty it. The first use
 * of scratch() makes the folder and registers its removal at exit; put and clearScratch reach it
 * through that same call, so no set-up order is needed.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/Log.h"

namespace fs = std::filesystem;

namespace qvfuzz {

void quiet() {
    eng::setLogSink([](const std::string&) {});
    if (!std::freopen("/dev/null", "w", stdout)) std::perror("stdout");
}

const std::string& scratch() {
    // Never destroyed: the exit handler that removes the folder still needs its name.
    static const std::string* folder = [] {
        // mkdtemp rewrites the X's in place, so pattern holds the real name only after the call.
        std::string pattern = (fs::temp_directory_path() / "qv-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* name = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratch(), ec);
        });
        return name;
    }();
    return *folder;
}

std::string put(const std::string& name, std::string_view data) {
    fs::path path = fs::path(scratch()) / name;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The unnamed stream closes at the end of this statement, before a reader gets the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
    return path.string();
}

void clearScratch() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scratch(), ec)) fs::remove_all(e.path(), ec);
}

}  // namespace qvfuzz
