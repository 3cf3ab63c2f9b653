// Process-wide set-up for the device tests that draw through a real GL context.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "base/Ref.h"

namespace {
class GLTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Keeping the GL driver loaded after its context goes lets the leak
        // checker name the driver's own lifetime allocations (and skip them).
        for (const char* lib : {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "libGLX_mesa.so.0"})
            dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    }
    void TearDown() override { eng::AutoreleasePool::getInstance().clear(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new GLTestEnvironment);
}  // namespace
