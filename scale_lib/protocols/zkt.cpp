// ZKT price-computing scale (model 9): ENQ asks for weight, unit price and total (a 22- or
// 27-byte reply); STX, six price digits, ETX sends a price per kilogram, acknowledged by ACK.
#include <cstring>
#include <string>

#include "protocols/readers.h"

namespace weighlib {

namespace {

constexpr size_t kArea = 100;

int parse_zkt(const char* f, const ZktTexts& t) {
  if (f[1] == 'I') return kUnstable;
  if (f[1] == 'S' || f[1] == 'N') return kOutOfRange;
  char weight[7] = {};
  weight[0] = f[1] == '-' ? '-' : '0';
  std::memcpy(weight + 1, f + 2, 5);
  digit_check(weight + 1, 5);  // for its replacements
  put_text(t.weight, 7, weight);
  if (!digit_check(t.weight, 6)) return kMalformed;
  put_text(t.unit_price, 7, std::string(f + 8, 6));
  if (!digit_check(t.unit_price, 6)) return kMalformed;
  put_text(t.total, 7, std::string(f + 15, 6));
  if (!digit_check(t.total, 6)) return kMalformed;
  put_text(t.aux, 5, f[21] == ETX ? std::string("0000") : std::string(f + 22, 4));
  return kStable;
}

}  // namespace

int read_zkt(platform::SerialPort& port, Clock& clock, const ZktTexts& t) {
  const std::string weight = held_text(t.weight, 7), unit_price = held_text(t.unit_price, 7),
                    total = held_text(t.total, 7), aux = held_text(t.aux, 5);
  std::memset(t.weight, 0, 7);
  std::memset(t.unit_price, 0, 7);
  std::memset(t.total, 0, 7);
  std::memset(t.aux, 0, 5);
  char area[kArea] = {};
  size_t used = 0;
  send_bytes(port, std::string(1, ENQ));
  const int64_t start = clock.seconds();
  for (;;) {
    if (read_append(port, area, kArea, used, kArea) < 0) return kNoReading;
    if (used >= 22) {
      if (area[0] != STX || (area[21] != ETX && area[26] != ETX)) return kNoReading;
      const int result = parse_zkt(area, t);
      if (result == kUnstable) {
        put_text(t.weight, 7, weight);
        put_text(t.unit_price, 7, unit_price);
        put_text(t.total, 7, total);
        put_text(t.aux, 5, aux);
      }
      if (result == kMalformed) {
        // A reply with a damaged field publishes nothing rather than half a reading.
        std::memset(t.weight, 0, 7);
        std::memset(t.unit_price, 0, 7);
        std::memset(t.total, 0, 7);
        std::memset(t.aux, 0, 5);
        return kNoReading;
      }
      return result;
    }
    if (seconds_passed(clock, start, 1)) return kNoReading;
  }
}

int write_zkt(platform::SerialPort& port, Clock& clock, const char* digits) {
  if (!digits) return 0;
  for (int i = 0; i < 6; ++i)
    if (digits[i] < '0' || digits[i] > '9') return 0;
  if (digits[6] != '\0') return 0;
  const std::string frame = STX + std::string(digits, 6) + ETX;
  for (int attempt = 0; attempt < 4; ++attempt) {
    send_bytes(port, frame);
    const int64_t start = clock.seconds();
    do {
      char b;
      const long r = port.read(&b, 1);
      if (r < 0) return 0;
      if (r == 1 && b == ACK) return 1;
    } while (!seconds_passed(clock, start, 1));
  }
  return 0;
}

}  // namespace weighlib
