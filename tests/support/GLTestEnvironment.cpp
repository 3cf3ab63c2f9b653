// Process-wide set-up for the test programs that draw through a real GL
// context or create Ref objects outside a running director.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Ref.h"

namespace {
class GLTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { qvtest::keepGLDriverLoaded(); }
    // No director runs here, so nothing else drains what the tests autoreleased.
    void TearDown() override { eng::AutoreleasePool::getInstance().clear(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new GLTestEnvironment);
}  // namespace
