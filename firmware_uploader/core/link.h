// The printer link as the protocol sees it (USB virtual serial port or TCP), and the waits the
// protocol prescribes. Both are interfaces so tests run the protocol against scripted peers with a
// fake clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <stop_token>

#include "firmware_image.h"

namespace firmsend {

class Link {
 public:
  virtual ~Link() = default;
  // Discards what waits in the driver's queues (serial only).
  virtual void purge() = 0;
  // Sends the whole frame; false when the link failed.
  virtual bool write(std::span<const uint8_t> frame) = 0;
  // The reply to what was sent: an empty result is an empty read (nothing came, or the link
  // failed).
  virtual Bytes read() = 0;
  virtual bool is_tcp() const = 0;
};

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  // Waits ms milliseconds; returns early (false) when stop is requested.
  virtual bool sleep_ms(int ms, std::stop_token stop = {}) = 0;
  virtual std::chrono::milliseconds now() = 0;
};

// The real clock.
class SystemSleeper final : public Sleeper {
 public:
  bool sleep_ms(int ms, std::stop_token stop = {}) override;
  std::chrono::milliseconds now() override;
};

}  // namespace firmsend
