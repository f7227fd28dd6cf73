// A polling thread of the main window: it only waits, then hands each run to the window thread and
// waits for it to finish there. Pausing is a flag it checks between runs; it ends when stopped or
// destroyed.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "clock.h"

namespace printer_utility {

class PollingThread {
 public:
  // Queues a call on the window thread; false when the window no longer takes calls.
  using Poster = std::function<bool(std::function<void()>)>;

  // Created paused.
  PollingThread(Clock& clock, int periodMs, Poster post, std::function<void()> work);
  ~PollingThread();
  PollingThread(const PollingThread&) = delete;
  PollingThread& operator=(const PollingThread&) = delete;

  void pause();
  void resume();
  bool paused() const;
  // Ends the thread and waits for it; runs already queued on the window thread do nothing.
  void stop();
  // Runs handed to the window thread so far.
  unsigned long runs() const;

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable_any cv;
    bool paused = true;
    bool stopped = false;
    unsigned long posted = 0;
    unsigned long finished = 0;
    std::function<void()> work;
  };
  void run(std::stop_token stop);

  Clock& clock_;
  int period_;
  Poster post_;
  std::shared_ptr<State> state_;
  std::jthread thread_;
};

}  // namespace printer_utility
