/*
 * Queues work under a mutex and runs it in batches, calling both wake_ and the work outside the
 * lock so that either can use the inbox again without deadlock.
 */
#include "scenes/matches/online/EngineThreadInbox.h"

#include <utility>

EngineThreadInbox::EngineThreadInbox(std::function<void()> wake) : wake_(std::move(wake)) {}

void EngineThreadInbox::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return;
        }
        work_.push_back(std::move(work));
    }
    if (wake_) {
        wake_();
    }
}

bool EngineThreadInbox::runPosted() {
    std::deque<std::function<void()>> arrived;
    {
        std::lock_guard lock(mutex_);
        arrived.swap(work_);
    }
    for (auto& work : arrived) {
        work();
    }
    return !arrived.empty();
}

void EngineThreadInbox::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // Queued work is dropped unrun, but a batch runPosted has already taken still finishes.
    work_.clear();
}
