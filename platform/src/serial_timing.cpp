#include "platform/serial_timing.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint32_t kMax = SerialTimeouts::kMaxDword;

long long remaining(uint64_t limit, uint64_t elapsed) {
  return elapsed >= limit ? 0 : static_cast<long long>(limit - elapsed);
}

}  // namespace

long long read_wait_ms(const SerialTimeouts& t, size_t requested, size_t got, uint64_t since_start,
                       uint64_t since_last_byte) {
  if (got >= requested) return 0;
  // MAXDWORD interval and no totals: return at once with whatever is buffered.
  if (t.read_interval == kMax && t.read_total_multiplier == 0 && t.read_total_constant == 0)
    return 0;
  // MAXDWORD interval and multiplier, a constant in between: return as soon as anything is there,
  // else wait up to the constant for the first byte.
  if (t.read_interval == kMax && t.read_total_multiplier == kMax && t.read_total_constant > 0 &&
      t.read_total_constant < kMax) {
    return got > 0 ? 0 : remaining(t.read_total_constant, since_start);
  }
  long long wait = -1;
  const uint64_t total =
      uint64_t{t.read_total_multiplier} * requested + uint64_t{t.read_total_constant};
  if (total > 0) wait = remaining(total, since_start);
  if (t.read_interval > 0 && got > 0) {
    const long long gap = remaining(t.read_interval, since_last_byte);
    wait = wait < 0 ? gap : std::min(wait, gap);
  }
  return wait;
}

long long write_wait_ms(const SerialTimeouts& t, size_t requested, size_t done,
                        uint64_t since_start) {
  if (done >= requested) return 0;
  const uint64_t total =
      uint64_t{t.write_total_multiplier} * requested + uint64_t{t.write_total_constant};
  return total > 0 ? remaining(total, since_start) : -1;
}

}  // namespace platform
