#pragma once
// The worker thread of a streaming player: it sleeps on an auto-reset event
// that the sound buffer's position notifications set, runs the player's step
// each time the event is set, and ends on the quit message (or when a step
// fails). Players without a worker (tests) call their step themselves.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Crash.h"

class OStreamWorker {
 public:
  OStreamWorker() = default;
  ~OStreamWorker() { Stop(); }
  OStreamWorker(const OStreamWorker&) = delete;
  OStreamWorker& operator=(const OStreamWorker&) = delete;

  // Starts the thread; false when it cannot be made or one runs already.
  // step answers false to end the worker.
  bool Start(std::function<bool()> step) {
    if (thread_.joinable()) return false;
    {
      std::lock_guard<std::mutex> g(mutex_);
      set_ = false;
      quit_ = false;
    }
    try {
      thread_ = std::thread([this, step = std::move(step)] { Run(step); });
    } catch (...) {
      return false;
    }
    return true;
  }
  // Sets the event (from the mixer's thread).
  void Signal() {
    {
      std::lock_guard<std::mutex> g(mutex_);
      set_ = true;
    }
    wake_.notify_one();
  }
  // Posts the quit message and waits for the thread. Never call with a lock
  // the step takes.
  void Stop() {
    {
      std::lock_guard<std::mutex> g(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run(const std::function<bool()>& step) {
    platform::GiveThisThreadACrashStack();
    for (;;) {
      {
        std::unique_lock<std::mutex> g(mutex_);
        wake_.wait(g, [this] { return set_ || quit_; });
        if (quit_) return;
        set_ = false;  // auto-reset
      }
      if (!step()) return;
    }
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool set_ = false;
  bool quit_ = false;
};
