/*
 * Checks who hears the back and menu keys, and in what order. Delegates and a notification
 * observer write into one trace, so a single comparison covers both the calls and their order. The
 * dispatcher and the notification center are shared between tests, so TearDown empties both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "input/KeypadDispatcher.h"
#include "services/NotificationCenter.h"

using namespace eng;

namespace {

std::vector<std::string> g_trace;

struct Keys : KeypadDelegate {
    explicit Keys(std::string n) : name(std::move(n)) {}
    void keyBackClicked() override {
        g_trace.push_back(name + ".back");
        if (then) then();
    }
    void keyMenuClicked() override { g_trace.push_back(name + ".menu"); }
    std::string name;
    // Runs inside the back key callback, which lets a test change the delegates in the middle of a
    // dispatch.
    std::function<void()> then;
};

struct Screen : Ref {
    void onBack(Ref*) { g_trace.push_back("ButtonBack"); }
};

class KeypadDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        NotificationCenter::getInstance().addObserver(
            screen.get(), callfuncO_selector(&Screen::onBack), "ButtonBack");
    }
    void TearDown() override {
        keypad.removeAllDelegates();
        NotificationCenter::getInstance().purge();
    }
    KeypadDispatcher& keypad = KeypadDispatcher::getInstance();
    RefPtr<Screen> screen = RefPtr<Screen>::adopt(new Screen);
};

TEST_F(KeypadDispatcherTest, BackReachesDelegatesThenPostsButtonBack) {
    Keys a("A"), b("B");
    keypad.addDelegate(&a);
    keypad.addDelegate(&b);
    keypad.dispatchBackKey();
    // Unlike the back key, the menu key posts nothing after its delegates.
    keypad.dispatchMenuKey();
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"A.back", "B.back", "ButtonBack", "A.menu", "B.menu"}));
}

TEST_F(KeypadDispatcherTest, BackIsPostedWithoutDelegates) {
    keypad.dispatchBackKey();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"ButtonBack"}));
}

TEST_F(KeypadDispatcherTest, DelegateDestroyedDuringDispatchIsSkipped) {
    Keys a("A");
    auto b = std::make_unique<Keys>("B");
    keypad.addDelegate(&a);
    keypad.addDelegate(b.get());
    // Destroys B while the dispatch that would reach it next is still running. The count of 1
    // below shows that B's destruction also took it off the list.
    a.then = [&] { b.reset(); };
    keypad.dispatchBackKey();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A.back", "ButtonBack"}));
    EXPECT_EQ(keypad.delegateCount(), 1u);
}

}  // namespace
