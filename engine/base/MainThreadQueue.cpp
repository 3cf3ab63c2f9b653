/*
 * Collects work from any thread under a mutex and runs it in batches on the thread that calls
 * runPending.
 */
#include "base/MainThreadQueue.h"

namespace eng {

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(work));
}

std::size_t MainThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Emptying the queue here and running the batch unlocked lets work call post without
        // deadlocking.
        batch.swap(pending_);
    }
    for (auto& work : batch) work();
    return batch.size();
}

std::size_t MainThreadQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

}  // namespace eng
