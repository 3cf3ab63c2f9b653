#pragma once
// The temporary files of atomic saves: each is "<file>.tmp.<pid>.<n>", made by
// one process and renamed over <file> once whole. One that is still there
// after its process has gone is what a kill or a crash left behind.
#include <string>

namespace eng {

// The folder holding `path` ("." for a bare name), where a save syncs the
// rename of its temporary copy.
std::string folderOf(const std::string& path);

// A fresh name for this process's next temporary copy of `path`.
std::string tempPathFor(const std::string& path);

// Removes the temporary copies of `path` whose process is no longer alive (and
// the fixed "<file>.tmp" of older builds); a live process's copy is left to it.
// Returns how many were removed, each with one log line naming it.
int removeLeftoverTempFiles(const std::string& path);

}  // namespace eng
