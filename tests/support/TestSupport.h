#pragma once
// Small helpers shared by the test folders.
#include <string>

namespace qvtest {

// A fresh folder under the system's temporary folder, removed with everything in
// it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& contents);

// The GL driver is unloaded when its context goes; kept loaded, the leak
// checker can name the driver's own lifetime allocations (and skip them by
// name) instead of reporting an unknown module. Call before the first context.
void keepGLDriverLoaded();

}  // namespace qvtest
