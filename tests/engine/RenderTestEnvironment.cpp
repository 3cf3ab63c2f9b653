// Process-wide set-up for the engine tests that draw or create Ref objects.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Ref.h"

namespace {
class RenderTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qvtest::keepGLDriverLoaded();
    }
    // No director runs here, so nothing else drains what the tests autoreleased.
    void TearDown() override { eng::AutoreleasePool::getInstance().clear(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new RenderTestEnvironment);
}  // namespace
