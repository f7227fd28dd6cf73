#include <chrono>
#include <thread>

#include "platform/message_pump.h"

namespace platform {

void pump_messages() {}

void sleep_timer_ms(unsigned ms) {
  // Round up to whole ticks: Sleep(1) lasts one tick.
  const unsigned long long us = static_cast<unsigned long long>(ms) * 1000;
  const unsigned long long ticks = (us + kWindowsTimerTickUs - 1) / kWindowsTimerTickUs;
  std::this_thread::sleep_for(std::chrono::microseconds(ticks * kWindowsTimerTickUs));
}

}  // namespace platform
