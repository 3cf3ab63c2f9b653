// A texture's deferred pixels made ahead on another thread: the same pixels,
// the source run once and never on the main thread, and every way the texture
// can change or go while the source still runs waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "base/RefPtr.h"
#include "render/Texture2D.h"

using namespace eng;

namespace {

// A source that runs only once let go, and tells who ran it and how often.
struct HeldSource {
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    std::atomic<int> runs{0};
    std::atomic<bool> finished{false};
    std::thread::id ranOn;

    std::function<std::vector<std::uint8_t>()> source() {
        return [this] {
            gate.wait();
            ranOn = std::this_thread::get_id();
            ++runs;
            // Long enough for a caller that did not wait to be caught.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
            return std::vector<std::uint8_t>(2 * 2 * 4, 77);
        };
    }
};

RefPtr<Texture2D> deferred(HeldSource& held) {
    auto* made = new Texture2D();
    RefPtr<Texture2D> t(made);
    made->release();
    EXPECT_TRUE(t->initWithPixelSource(2, 2, true, held.source()));
    return t;
}

}  // namespace

TEST(TexturePixelsAhead, MadeOnceOnAnotherThreadAndTakenWhenFirstAskedFor) {
    HeldSource held;
    RefPtr<Texture2D> t = deferred(held);
    t->makePixelsAhead();
    t->makePixelsAhead();  // already under way: nothing more
    EXPECT_TRUE(t->isMakingPixelsAhead());
    EXPECT_TRUE(t->hasPendingPixels()) << "still pending until taken";
    held.go.set_value();
    EXPECT_EQ(t->pixels(), std::vector<std::uint8_t>(16, 77)) << "waited for";
    EXPECT_FALSE(t->hasPendingPixels());
    EXPECT_FALSE(t->isMakingPixelsAhead());
    EXPECT_EQ(held.runs, 1);
    EXPECT_NE(held.ranOn, std::this_thread::get_id());
    t->makePixelsAhead();  // nothing pending any more
    EXPECT_FALSE(t->isMakingPixelsAhead());
    EXPECT_EQ(held.runs, 1);
}

TEST(TexturePixelsAhead, ReinitialisedOrDestroyedWhileMakingWaitsForTheSource) {
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "re-initialised");
        HeldSource held;
        RefPtr<Texture2D> t = deferred(held);
        t->makePixelsAhead();
        held.go.set_value();
        if (destroyed) {
            t = nullptr;
        } else {
            const std::vector<std::uint8_t> red{255, 0, 0, 255};
            ASSERT_TRUE(t->initWithRawData(red.data(), 1, 1, false));
            EXPECT_EQ(t->pixels(), red) << "the new pixels, not the source's";
            EXPECT_FALSE(t->hasPendingPixels());
        }
        EXPECT_TRUE(held.finished) << "the source was not left running on a texture gone";
        EXPECT_EQ(held.runs, 1);
    }
}

TEST(TexturePixelsAhead, NotMadeAheadTheSourceRunsWhereThePixelsAreFirstAskedFor) {
    HeldSource held;
    held.go.set_value();
    RefPtr<Texture2D> t = deferred(held);
    EXPECT_EQ(t->pixels(), std::vector<std::uint8_t>(16, 77));
    EXPECT_EQ(held.ranOn, std::this_thread::get_id());
    EXPECT_EQ(held.runs, 1);
}
