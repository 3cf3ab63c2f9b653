/*
 * Checks the engine's base pieces one by one: reference counting with its pool and smart pointers,
 * affine transforms, the main-thread queue and file lookup. Lifetimes are observed through an
 * object that counts its own destruction. The queue and the file lookup are singletons, so their
 * tests clear old work first or put the resource root back at the end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TestSupport.h"
#include "base/Geometry.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "base/Vector.h"
#include "services/FileUtils.h"

using namespace eng;

namespace {
// Adds one to the caller's counter when destroyed, so a test can still see the death after the
// object is gone. The counter must outlive the object.
struct Probe : Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};
}  // namespace

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    auto* kept = new Probe(&deaths);
    kept->autorelease();
    auto* dropped = new Probe(&deaths);
    dropped->autorelease();
    // Draining takes one reference from each object: this one goes from 2 to 1 and lives, the
    // other from 1 to 0.
    kept->retain();
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, RefPtrAndVectorHoldOneReferenceEach) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    {
        RefPtr<Probe> a(p);
        Vector<Probe> v;
        v.pushBack(p);
        v.pushBack(p);
        // One reference from new, one from the RefPtr and two from the vector, which counts a
        // duplicate entry twice. Copying the vector adds 2, erasing removes a single entry, and
        // leaving the scope gives back the remaining 4 of 5.
        EXPECT_EQ(p->getReferenceCount(), 4u);
        Vector<Probe> copy = v;
        EXPECT_EQ(p->getReferenceCount(), 6u);
        EXPECT_TRUE(v.eraseObject(p));
        EXPECT_EQ(p->getReferenceCount(), 5u);
    }
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, WeakPtrSeesDeath) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    WeakPtr<Probe> w(p);
    EXPECT_EQ(w.get(), p);
    p->release();
    EXPECT_EQ(w.get(), nullptr);
}

TEST(Geometry, TransformThenInverseIsIdentity) {
    AffineTransform t{0.5f, 0.8f, -0.8f, 0.5f, 10, -4};
    AffineTransform s{2, 0, 0, 3, 1, 1};
    AffineTransform both = t.then(s);
    Vec2 p{7, -3};
    // then() applies its left side first: both must equal t followed by s.
    EXPECT_TRUE(both.apply(p).fuzzyEquals(s.apply(t.apply(p)), 1e-4f));
    EXPECT_TRUE(both.inverse().apply(both.apply(p)).fuzzyEquals(p, 1e-4f));
}

TEST(MainThreadQueue, RunsPostedWorkInOrderOnlyWhenAsked) {
    auto& q = MainThreadQueue::getInstance();
    q.runPending();
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) q.post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    // Work posted while the queue is running waits for the next run, so this run counts 3 + 1 = 4
    // and 99 is not there yet.
    q.post([&] { q.post([&] { seen.push_back(99); }); });
    EXPECT_EQ(q.runPending(), 4u);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    q.runPending();
    EXPECT_EQ(seen.back(), 99);
}

TEST(FileUtils, SearchPathsOrderAndPurge) {
    qvtest::TempDir dir;
    qvtest::writeFile(dir.file("hd/pic.txt"), "hd");
    qvtest::writeFile(dir.file("pic.txt"), "root");
    qvtest::writeFile(dir.file("levels/a.json"), "{}");
    auto& fu = FileUtils::getInstance();
    std::string oldRoot = fu.getResourceRoot();
    fu.setResourceRoot(dir.path());
    fu.setSearchPaths({"hd"});
    EXPECT_EQ(*fu.getStringFromFile("pic.txt"), "hd");
    // With "hd" as the sole search path the root itself is not searched; purge() drops that path
    // and the root's own files are found again.
    EXPECT_FALSE(fu.isFileExist("levels/a.json"));
    fu.purge();
    EXPECT_EQ(*fu.getStringFromFile("pic.txt"), "root");
    EXPECT_TRUE(fu.isFileExist("levels/a.json"));
    {
        LogCapture cap;
        EXPECT_FALSE(fu.getStringFromFile("missing.json"));
        EXPECT_TRUE(cap.contains("missing.json"));
    }
    fu.setResourceRoot(oldRoot);
}
