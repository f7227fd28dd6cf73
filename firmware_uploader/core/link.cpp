#include "link.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace firmsend {

bool SystemSleeper::sleep_ms(int ms, std::stop_token stop) {
  if (!stop.stop_possible()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return true;
  }
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock lock(m);
  return !cv.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
}

std::chrono::milliseconds SystemSleeper::now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace firmsend
