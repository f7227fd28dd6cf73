// The waits of the printer exchange and of the polling threads, behind one interface so tests run
// them at once.
#pragma once

#include <stop_token>

namespace printer_utility {

class Clock {
 public:
  virtual ~Clock() = default;
  // A pause between a command and its reply, on the calling thread.
  virtual void sleep_ms(int ms) = 0;
  // A polling thread's wait; returns false as soon as `stop` is requested.
  virtual bool wait_ms(int ms, std::stop_token stop) = 0;
};

class SystemClock : public Clock {
 public:
  void sleep_ms(int ms) override;
  bool wait_ms(int ms, std::stop_token stop) override;
};

}  // namespace printer_utility
