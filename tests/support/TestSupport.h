#pragma once
// Small helpers shared by the test folders.
#include <memory>
#include <string>
#include <vector>

#if __has_include("render/GLView.h")  // not in the builds of the portable libraries only
#include "render/GLView.h"
#define QV_TEST_HAVE_GL 1
#endif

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

// A helper program's run: its exit code (-1 when a signal ended it), the
// signal, and what it wrote to standard output.
struct ChildResult {
    int exitCode = -1;
    int signal = 0;
    std::string out;
};
// Runs `program` with `args` in the test's environment and waits for it;
// through the emulator named by QV_TEST_EMULATOR when the tests run in one.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args);

// The death-test style: "threadsafe" runs the program again for the child,
// which a program run by an emulator (a cross build's tests) cannot do; there
// the child is forked ("fast").
const char* deathTestStyle();

// The test command installs off-screen GL, so there (QV_REQUIRE_GL=1) a
// context that cannot be made fails the drawing tests; a bare build without
// the GL packages skips them.
bool glRequired();

#ifdef QV_TEST_HAVE_GL
// A hidden off-screen GL ES 2 screen of width x height; null when no context
// can be made (see QV_SKIP_WITHOUT_GL).
std::unique_ptr<eng::GLView> offscreenView(int width, int height);
#endif

}  // namespace qvtest

#define QV_SKIP_WITHOUT_GL(context)                                                       \
    if (!(context)) {                                                                     \
        if (qvtest::glRequired()) GTEST_FAIL() << "no OpenGL ES 2 context could be made"; \
        GTEST_SKIP() << "no OpenGL ES 2 context can be made on this machine";             \
    }

namespace qvtest {}  // namespace qvtest
