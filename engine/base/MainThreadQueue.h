#pragma once
// Work handed to the main thread by engine workers (HTTP, audio). The
// Director runs what is queued once per frame, so game code never sees
// another thread.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();
    // Thread-safe.
    void post(std::function<void()> work);
    // Main thread: runs everything posted before this call, in order. Work posted
    // while running waits for the next call. Returns how many ran.
    std::size_t runPending();
    std::size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace eng
