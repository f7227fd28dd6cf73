#include <gtest/gtest.h>

#include "platform/serial_timing.h"

using platform::SerialTimeouts;

namespace {
constexpr uint32_t kMax = SerialTimeouts::kMaxDword;
}

TEST(SerialTiming, ReadWaits) {
  struct Case {
    const char* what;
    SerialTimeouts t;
    size_t requested, got;
    uint64_t since_start, since_last;
    long long want;
  } cases[] = {
      {"scale rule, nothing yet", {0, 1, 300, 0, 0}, 10, 0, 0, 0, 310},
      {"scale rule, part way", {0, 1, 300, 0, 0}, 10, 4, 200, 5, 110},
      {"scale rule, expired", {0, 1, 300, 0, 0}, 10, 4, 400, 5, 0},
      {"scale rule, all came", {0, 1, 300, 0, 0}, 10, 10, 1, 1, 0},
      {"no time-outs waits forever", {0, 0, 0, 0, 0}, 5, 2, 9999, 9999, -1},
      {"interval idle before first byte", {50, 0, 0, 0, 0}, 5, 0, 9999, 9999, -1},
      {"interval after a byte", {50, 0, 0, 0, 0}, 5, 1, 500, 20, 30},
      {"interval shorter than total", {50, 0, 1000, 0, 0}, 5, 1, 100, 10, 40},
      {"total shorter than interval", {50, 0, 120, 0, 0}, 5, 1, 100, 10, 20},
      {"MAXDWORD interval: at once", {kMax, 0, 0, 0, 0}, 5, 0, 0, 0, 0},
      {"first byte wait, none yet", {kMax, kMax, 200, 0, 0}, 5, 0, 50, 50, 150},
      {"first byte wait, one came", {kMax, kMax, 200, 0, 0}, 5, 1, 50, 0, 0},
      {"huge product does not wrap",
       {0, kMax, kMax, 0, 0},
       100000,
       0,
       1,
       1,
       static_cast<long long>(uint64_t{kMax} * 100000 + kMax - 1)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::read_wait_ms(c.t, c.requested, c.got, c.since_start, c.since_last), c.want)
        << c.what;
  }
}

TEST(SerialTiming, WriteWaits) {
  EXPECT_EQ(platform::write_wait_ms({0, 0, 0, 0, 0}, 8, 0, 5000), -1);
  EXPECT_EQ(platform::write_wait_ms({0, 0, 0, 2, 100}, 8, 0, 16), 100);
  EXPECT_EQ(platform::write_wait_ms({0, 0, 0, 2, 100}, 8, 3, 200), 0);
  EXPECT_EQ(platform::write_wait_ms({0, 0, 0, 2, 100}, 8, 8, 0), 0);
}
