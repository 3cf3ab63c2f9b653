// Process-wide set-up for the engine tests that draw or create Ref objects.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "base/Ref.h"

namespace {
class RenderTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The GL driver is unloaded when a context goes; keeping it loaded lets
        // the leak checker name the driver's own lifetime allocations (and
        // skip them by name) instead of reporting an unknown module.
        for (const char* lib : {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "libGLX_mesa.so.0"})
            dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    }
    // No director runs here, so nothing else drains what the tests autoreleased.
    void TearDown() override { eng::AutoreleasePool::getInstance().clear(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new RenderTestEnvironment);
}  // namespace
