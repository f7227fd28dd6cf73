#include "polling_thread.h"

namespace printer_utility {

PollingThread::PollingThread(Clock& clock, int periodMs, Poster post, std::function<void()> work)
    : clock_(clock), period_(periodMs), post_(std::move(post)), state_(std::make_shared<State>()) {
  state_->work = std::move(work);
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

PollingThread::~PollingThread() { stop(); }

void PollingThread::pause() {
  std::lock_guard lock(state_->mutex);
  state_->paused = true;
}

void PollingThread::resume() {
  {
    std::lock_guard lock(state_->mutex);
    state_->paused = false;
  }
  state_->cv.notify_all();
}

bool PollingThread::paused() const {
  std::lock_guard lock(state_->mutex);
  return state_->paused;
}

unsigned long PollingThread::runs() const {
  std::lock_guard lock(state_->mutex);
  return state_->finished;
}

void PollingThread::stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
  }
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

void PollingThread::run(std::stop_token stop) {
  const auto state = state_;
  while (!stop.stop_requested()) {
    {
      std::unique_lock lock(state->mutex);
      if (!state->cv.wait(lock, stop, [&] { return !state->paused; })) return;
    }
    if (!clock_.wait_ms(period_, stop)) return;
    unsigned long ticket = 0;
    {
      std::lock_guard lock(state->mutex);
      if (state->paused) continue;
      ticket = ++state->posted;
    }
    const bool queued = post_([state] {
      bool run = false;
      {
        std::lock_guard lock(state->mutex);
        run = !state->stopped && !state->paused;
      }
      if (run) state->work();
      {
        std::lock_guard lock(state->mutex);
        ++state->finished;
      }
      state->cv.notify_all();
    });
    if (!queued) return;
    std::unique_lock lock(state->mutex);
    if (!state->cv.wait(lock, stop, [&] { return state->finished >= ticket; })) return;
  }
}

}  // namespace printer_utility
