/*
 * Pins down how the notification center treats registration, filtering and changes made while a
 * post is running. Named watchers append to one shared trace as they are called, so it shows both
 * who was reached and in what order. A watcher's hook runs inside the post, which lets a test
 * remove, add, purge, release or post again at that moment. The center is a single shared
 * instance, so the fixture empties it after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/RefPtr.h"
#include "services/NotificationCenter.h"

using namespace eng;

namespace {

std::vector<std::string> g_trace;

// An observer that writes its name (and what it was given) to the trace, then
// runs whatever the test wants done from inside the post.
class Watcher : public Ref {
public:
    explicit Watcher(std::string name) : name_(std::move(name)) {}
    // The returned RefPtr owns the new watcher, so a test that wants it alive during a post must
    // keep that pointer.
    static RefPtr<Watcher> make(const std::string& name) {
        return RefPtr<Watcher>::adopt(new Watcher(name));
    }
    void note(Ref* object) {
        received = object;
        g_trace.push_back(name_);
        // The name is already in the trace here, so anything the hook posts is recorded after it.
        // The hook may also release this watcher, so no member may be touched afterwards.
        if (then) then();
    }
    void observe(const std::string& notification, Ref* object = nullptr) {
        NotificationCenter::getInstance().addObserver(this, callfuncO_selector(&Watcher::note),
                                                      notification, object);
    }
    std::function<void()> then;
    Ref* received = nullptr;

private:
    std::string name_;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace.clear(); }
    // Several tests reuse the name N, and some handlers refer to locals of the test body, so a
    // registration left behind could run in a later test after those are gone.
    void TearDown() override { center.purge(); }
    NotificationCenter& center = NotificationCenter::getInstance();
};

TEST_F(NotificationCenterTest, SameTargetAndNameIsAddedOnce) {
    auto a = Watcher::make("A");
    a->observe("ButtonBack");
    a->observe("ButtonBack");
    // Target and name alone decide what is a duplicate, so this registration is ignored despite
    // its different callback, and the first one stays.
    center.addObserver(a.get(), "ButtonBack", [](Ref*) { g_trace.push_back("lambda"); });
    a->observe("FieldRefresh");
    EXPECT_EQ(center.observerCount(), 2u);
    center.postNotification("ButtonBack");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A"}));

    center.removeObserver(a.get(), "ButtonBack");
    center.postNotification("ButtonBack");
    EXPECT_EQ(g_trace.size(), 1u);
    // Only the FieldRefresh registration is left by now, hence 1.
    EXPECT_EQ(center.removeAllObservers(a.get()), 1);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST_F(NotificationCenterTest, ObjectFilter) {
    auto x = Watcher::make("x");
    auto y = Watcher::make("y");
    auto onlyX = Watcher::make("onlyX");
    auto any = Watcher::make("any");
    onlyX->observe("N", x.get());
    any->observe("N");
    // A filter on x lets through a post of x, blocks one of y, and also lets through a post that
    // carries no object.
    struct {
        Ref* posted;
        std::vector<std::string> reached;
    } const cases[] = {
        {x.get(), {"onlyX", "any"}},
        {y.get(), {"any"}},
        {nullptr, {"onlyX", "any"}},
    };
    for (const auto& c : cases) {
        g_trace.clear();
        any->received = onlyX->received = y.get();  // anything but what is posted
        center.postNotification("N", c.posted);
        EXPECT_EQ(g_trace, c.reached);
        EXPECT_EQ(any->received, c.posted);
    }
    // The trace still holds the last case's result, so an unchanged list means nobody was called.
    center.postNotification("Other", x.get());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"onlyX", "any"}));
}

TEST_F(NotificationCenterTest, LambdaObserverGetsTheObject) {
    auto a = Watcher::make("A");
    auto payload = Watcher::make("payload");
    Ref* got = nullptr;
    center.addObserver(a.get(), "SOCIAL_POST", [&](Ref* o) { got = o; });
    center.postNotification("SOCIAL_POST", payload.get());
    EXPECT_EQ(got, payload.get());
}

TEST_F(NotificationCenterTest, RemovedDuringPostAreNotCalledAfterwards) {
    auto a = Watcher::make("A");
    auto b = Watcher::make("B");
    auto c = Watcher::make("C");
    a->observe("N");
    b->observe("N");
    c->observe("N");
    // A removes itself and B, which was registered when the post began but not yet reached. C must
    // still get its turn.
    a->then = [&] {
        center.removeObserver(a.get(), "N");
        center.removeObserver(b.get(), "N");
    };
    center.postNotification("N");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "C"}));
    center.postNotification("N");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "C", "C"}));
}

TEST_F(NotificationCenterTest, TargetReleasedByItsOwnHandler) {
    auto* a = new Watcher("A");
    auto b = Watcher::make("B");
    a->observe("N");
    b->observe("N");
    a->then = [a] {
        // Removal comes first, while the watcher is still alive; the test holds just a bare
        // pointer, which must not be used after the release.
        NotificationCenter::getInstance().removeAllObservers(a);
        a->release();  // the screen goes away in its own handler
    };
    center.postNotification("N");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "B"}));
}

TEST_F(NotificationCenterTest, AddedDuringPostWaitsForTheNextPost) {
    auto a = Watcher::make("A");
    auto late = Watcher::make("late");
    a->observe("N");
    // The second post runs this again, but the repeat is a duplicate by then, so late appears
    // once.
    a->then = [&] { late->observe("N"); };
    center.postNotification("N");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A"}));
    center.postNotification("N");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "A", "late"}));
}

TEST_F(NotificationCenterTest, PurgeDuringPostStopsIt) {
    auto a = Watcher::make("A");
    auto b = Watcher::make("B");
    a->observe("N");
    b->observe("N");
    // Unlike removing single observers, a purge ends the running post, so B is not reached.
    a->then = [&] { center.purge(); };
    center.postNotification("N");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A"}));
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST_F(NotificationCenterTest, NestedPostRunsInsideTheOuterOne) {
    auto a = Watcher::make("A");
    auto inner = Watcher::make("inner");
    auto c = Watcher::make("C");
    a->observe("outer");
    inner->observe("inner");
    c->observe("outer");
    // The inner post finishes before this call returns, which puts inner ahead of C in the trace.
    a->then = [&] { center.postNotification("inner"); };
    center.postNotification("outer");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "inner", "C"}));
}

TEST_F(NotificationCenterTest, DeadObserverIsDroppedNotCalled) {
    auto b = Watcher::make("B");
    Watcher::make("gone")->observe("N");  // dies at once, still registered
    b->observe("N");
    // Capture starts before the post to catch the one line logged during it. Afterwards only B's
    // registration is left.
    LogCapture log;
    center.postNotification("N");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"B"}));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(center.observerCount(), 1u);
}

}  // namespace
