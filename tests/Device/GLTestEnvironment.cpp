// Process-wide set-up for the device tests that draw through a real GL context.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Ref.h"

namespace {
class GLTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qvtest::keepGLDriverLoaded();
    }
    void TearDown() override { eng::AutoreleasePool::getInstance().clear(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new GLTestEnvironment);
}  // namespace
