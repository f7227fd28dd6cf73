// A simulated scale on a pseudo-terminal: the program under test opens the pty's slave side (or a
// device-map link to it) as its serial port; the simulator plays the scale on the master side.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scale_models.h"

namespace scalesim {

class ScaleSimulator {
 public:
  // Throws std::runtime_error when the model is unknown or no pty can be had.
  ScaleSimulator(const std::string& model_id, const ScaleState& state, int period_ms = 0);
  ~ScaleSimulator();
  ScaleSimulator(const ScaleSimulator&) = delete;
  ScaleSimulator& operator=(const ScaleSimulator&) = delete;

  const std::string& slave_path() const { return slave_path_; }
  const ScaleModel& model() const { return *model_; }

  // Makes `link` a symlink to the pty (replacing an older link), e.g. $TAVRINO_DEVICES/com3.
  void link(const std::string& link);

  void start();  // plays the scale on a thread of its own
  void stop();
  // Closes the pty as an unplugged cable would: the port's reads fail from then on.
  void hang_up();

  // Changes what the scale shows.
  template <typename F>
  void update(F&& change) {
    std::lock_guard lock(mutex_);
    change(state_);
  }
  ScaleState state();

  // Price digits received by a price-computing scale, in order.
  std::vector<std::string> prices();
  // Count of frames sent (periodic frames and replies).
  long frames_sent() const { return frames_sent_; }
  // Called on the simulator's thread right after each frame goes out (for latency figures).
  std::function<void(const std::string&)> on_frame;

 private:
  void run();
  void send(const std::string& bytes);
  void handle_input();

  const ScaleModel* model_;
  int period_ms_;
  int master_ = -1, slave_ = -1;
  std::string slave_path_, link_;
  std::mutex mutex_;
  ScaleState state_;
  std::vector<std::string> prices_;
  std::string input_;
  std::atomic<bool> stop_{false};
  std::atomic<long> frames_sent_{0};
  std::thread thread_;
};

}  // namespace scalesim
