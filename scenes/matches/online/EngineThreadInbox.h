#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Work handed from the transport's thread to the engine thread. Any thread may post; the engine
// thread runs what has arrived, in order, once per frame. After close, posts are dropped, so
// an answer arriving while the service goes away touches nothing.
class EngineThreadInbox {
  public:
    // `wake` is called (on the posting thread) after every post, so that a sleeping frame loop
    // draws the next frame and runs the work.
    explicit EngineThreadInbox(std::function<void()> wake = {});

    void post(std::function<void()> work);
    // Runs every piece of work posted before the call, in order; false when there was none.
    // Work that posts more leaves it for the next call.
    bool runPosted();
    void close();

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> work_;
    std::function<void()> wake_;
    bool closed_ = false;
};

using SharedInbox = std::shared_ptr<EngineThreadInbox>;
