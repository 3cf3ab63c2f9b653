/*
 * Drives the shared Accelerometer by calling onAcceleration directly and checks what recording
 * delegates receive. The instance is a singleton, so the fixture removes every delegate after each
 * test; otherwise pointers to local delegates would stay registered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Log.h"
#include "input/Accelerometer.h"

using namespace eng;

namespace {

struct Tilt : AccelerometerDelegate {
    void didAccelerate(const Acceleration& a) override {
        seen.push_back(a.x);
        if (echo) echo->push_back(a.x);
        // Runs last, so the reading is recorded before the callback changes the delegate list.
        if (then) then();
    }
    std::vector<double> seen;
    std::vector<double>* echo = nullptr;  // outlives the delegate
    std::function<void()> then;
};

class AccelerometerTest : public ::testing::Test {
protected:
    void TearDown() override { acc.removeAllDelegates(); }
    Accelerometer& acc = Accelerometer::getInstance();
};

TEST_F(AccelerometerTest, EveryDelegateGetsEachReading) {
    Tilt a, b;
    acc.addDelegate(&a);
    acc.addDelegate(&b);
    acc.onAcceleration({0.25, -0.5, -1.0, 3.0});
    acc.removeDelegate(&a);
    acc.onAcceleration({0.75, 0, 0, 3.1});
    EXPECT_EQ(a.seen, (std::vector<double>{0.25}));
    EXPECT_EQ(b.seen, (std::vector<double>{0.25, 0.75}));
}

TEST_F(AccelerometerTest, ChangesDuringDeliveryAreSafe) {
    Tilt a, late;
    auto doomed = std::make_unique<Tilt>();
    std::vector<double> doomedSeen;
    doomed->echo = &doomedSeen;
    acc.addDelegate(&a);
    acc.addDelegate(doomed.get());
    // a was added before doomed, so this runs while doomed is still waiting for the same reading.
    a.then = [&] {
        doomed.reset();  // destroyed before its turn
        acc.addDelegate(&late);
    };
    acc.onAcceleration({1, 0, 0, 0});
    EXPECT_TRUE(doomedSeen.empty());
    EXPECT_TRUE(late.seen.empty());
    // Leaves a and late; the destroyed delegate no longer counts.
    EXPECT_EQ(acc.delegateCount(), 2u);
    a.then = nullptr;
    acc.onAcceleration({2, 0, 0, 0});
    EXPECT_EQ(late.seen, (std::vector<double>{2}));
}

TEST_F(AccelerometerTest, DuplicateAddAndBadIntervalAreRefused) {
    Tilt a;
    LogCapture log;
    acc.addDelegate(&a);
    acc.addDelegate(&a);
    EXPECT_EQ(acc.delegateCount(), 1u);
    acc.setAccelerometerInterval(0.1f);
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) acc.setAccelerometerInterval(bad);
    EXPECT_FLOAT_EQ(acc.getAccelerometerInterval(), 0.1f);
    // One line for the second add and one for each of the four bad intervals.
    EXPECT_EQ(log.lines().size(), 5u);
}

}  // namespace
