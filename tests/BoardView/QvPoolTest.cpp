// The queue every pool keeps: take from the back, give back at the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "QvPool.h"
#include "base/Log.h"
#include "base/Ref.h"

namespace {

struct Item : eng::Ref {
    explicit Item(int i) : id(i) {}
    int id;
};

std::vector<int> drain(QvPool<Item>& pool) {
    std::vector<int> ids;
    while (Item* item = pool.take()) ids.push_back(item->id);
    return ids;
}

TEST(QvPoolTest, TakesFromTheBackAndGivesBackAtTheFront) {
    QvPool<Item> pool;
    pool.reserve(4);
    Item* items[4];
    for (int i = 0; i < 4; ++i) {
        items[i] = new Item(i);
        pool.adopt(items[i]);
        items[i]->release();  // the pool holds them now
    }
    // Adopted at the front one after another: 3 2 1 0, so 0 comes out first.
    Item* first = pool.take();
    Item* second = pool.take();
    EXPECT_EQ(first->id, 0);
    EXPECT_EQ(second->id, 1);
    pool.giveBack(first);
    pool.giveBack(second);
    // The one returned most recently is handed out last.
    EXPECT_EQ(drain(pool), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(pool.take(), nullptr);
}

TEST(QvPoolTest, KeepsHandedOutObjectsAliveAndGrowsForStrangers) {
    const auto before = eng::Ref::liveCount();
    {
        QvPool<Item> pool;
        pool.reserve(1);
        auto* mine = new Item(1);
        pool.adopt(mine);
        mine->release();
        Item* out = pool.take();
        EXPECT_EQ(out->getReferenceCount(), 1u);  // only the pool's reference: still alive

        // Something the pool never made is kept too, and the ring grows past its reserve.
        auto* stranger = new Item(2);
        pool.giveBack(stranger);
        stranger->release();
        pool.giveBack(out);
        EXPECT_EQ(pool.size(), 2u);
        EXPECT_EQ(pool.ownedCount(), 2u);
        EXPECT_EQ(pool.at(1)->id, 2);
    }
    EXPECT_EQ(eng::Ref::liveCount(), before);
}

// A caller that gives the same object back again while it is still queued
// would have two takers share it later: a debug build stops there, a release
// build says so and queues it once.
TEST(QvPoolTest, AnObjectGivenBackTwiceIsQueuedOnce) {
    QvPool<Item> pool;
    pool.reserve(2);
    for (int i = 0; i < 2; ++i) {
        auto* item = new Item(i);
        pool.adopt(item);
        item->release();
    }
    Item* out = pool.take();
    pool.giveBack(out);
    eng::LogCapture log;
    EXPECT_DEBUG_DEATH(
        {
            for (int i = 0; i < 40; ++i) pool.giveBack(out);
        },
        "given back while it is still queued");
#ifdef NDEBUG
    EXPECT_TRUE(log.contains("given back while it is still queued"));
#endif
    // Adopting it again is the same mistake.
    EXPECT_DEBUG_DEATH(pool.adopt(out), "given back while it is still queued");
    EXPECT_EQ(pool.size(), 2u);
    std::vector<int> ids = drain(pool);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), out->id), 1) << "handed out once";
    EXPECT_EQ(ids.size(), 2u);
}

}  // namespace
