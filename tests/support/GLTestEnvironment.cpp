// Process-wide tear-down for the test programs that draw through a real GL
// context or create Ref objects outside a running director.
#include <gtest/gtest.h>

#include "base/Ref.h"

namespace {
class GLTestEnvironment : public ::testing::Environment {
public:
    // No director runs here, so nothing else drains what the tests autoreleased.
    void TearDown() override { eng::AutoreleasePool::getInstance().clear(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new GLTestEnvironment);
}  // namespace
