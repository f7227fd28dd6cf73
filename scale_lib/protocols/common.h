// What every scale reader shares: control characters, the digit check, the whole-second clock,
// number conversions and the decimals format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/serial_port.h"

namespace weighlib {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ENQ = 0x05;
inline constexpr char ACK = 0x06;
inline constexpr char CR = 0x0D;

// Reading results.
inline constexpr int kNoReading = 0;
inline constexpr int kUnstable = 1;
inline constexpr int kStable = 2;
inline constexpr int kOutOfRange = 3;
inline constexpr int kMalformed = -1;  // never leaves a reader

// Wall clock in whole seconds and a sleeper; tests replace both to run the protocols' waits fast.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t seconds() = 0;
  virtual void sleep_ms(unsigned ms) = 0;
};

// The real clock and sleeper.
Clock& system_clock();

// A wait of n whole seconds ends once the seconds count is n above its value at the start.
inline bool seconds_passed(Clock& clock, int64_t start, int n) {
  return clock.seconds() - start >= n;
}

// Blanks become "0", "." becomes ","; digits, "," and "-" stay; anything else ends the check
// with false, leaving the characters before it changed.
bool digit_check(char* text, size_t n);

// Decimal number at the start of a text: leading blanks, a sign, digits and one decimal
// separator ("." or ","), stopping at the first other character.
double reader_number(const char* text);

// Integer at the start of a text: an optional sign and digits.
long reader_integer(const char* text);

// The eight-wide, right-aligned fixed-point text that "%8.<decimals>f" gives.
std::string decimals_format(double value, int decimals);

// What a caller's buffer of `size` bytes holds, read no further than its end: a host's buffer
// need not be terminated (a fresh local array, say).
std::string held_text(const char* buffer, size_t size);

// Writes `value` (at most `size` - 1 characters) into a NUL-terminated buffer of `size` bytes.
void put_text(char* buffer, size_t size, const std::string& value);

// Appends what a read brings into an area of `capacity` bytes holding `used`; returns the read's
// result (the count, or -1 on failure). Never writes past the area.
long read_append(platform::SerialPort& port, char* area, size_t capacity, size_t& used,
                 size_t max_read);

// Index of the first `c` in area[from, used), or -1.
long find_byte(const char* area, size_t used, char c, size_t from = 0);

void send_bytes(platform::SerialPort& port, const std::string& bytes);

// Empties gross, tare, net (9 bytes) and unit (3). Readers also do this after a malformed frame,
// so its pieces never stay behind as a reading.
void clear_texts(char* gross, char* tare, char* net, char* unit);

}  // namespace weighlib
