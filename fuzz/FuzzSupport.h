#pragma once
// What every fuzz target shares: a scratch folder of its own process for the
// readers that take a file, and a quiet log (the readers say one line per bad
// input, which is every other input here).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvfuzz {

// Called once from LLVMFuzzerInitialize: silences the log and standard output.
void quiet();

// This process's scratch folder (made on first use, removed at exit).
const std::string& scratch();

// Writes `data` to `name` inside the scratch folder (folders made as needed)
// and returns the file's full path.
std::string put(const std::string& name, std::string_view data);

// Empties the scratch folder (what a store left: backups, temporary files).
void clearScratch();

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace qvfuzz
