// Tru-Test SR2000 (model 12): "{RW}" asks for "[", an optional "U" (unstable), an optional "-",
// the weight with "." as decimal point, and "]".
#include <cstring>
#include <string>

#include "protocols/readers.h"

namespace weighlib {

namespace {

constexpr size_t kArea = 204;

int parse_sr2000(const char* area, size_t used, const GenericTexts& t) {
  const long close = find_byte(area, used, ']');
  if (used == 0 || area[0] != '[' || close < 0) return kMalformed;
  put_text(t.unit, 3, "kg");
  int result = kStable;
  long pos = 1;
  if (pos < close && area[pos] == 'U') {
    result = kUnstable;
    ++pos;
  }
  char sign = '0';
  if (pos < close && area[pos] == '-') {
    sign = '-';
    ++pos;
  }
  // Seven characters follow the sign; a longer weight would lose its leading digits.
  const long count = close - pos;
  if (count > 7) return kMalformed;
  std::string net = "00000000";
  net[0] = sign;
  net.replace(8 - count, count, area + pos, count);
  const long dot = find_byte(area, static_cast<size_t>(close), '.');
  const int decimals = dot < 0 ? 0 : static_cast<int>(close - dot - 1);
  put_text(t.net, 9, net);
  put_text(t.gross, 9, net);
  put_text(t.tare, 9, decimals_format(0, decimals));
  return digit_check(t.net, 8) ? result : kMalformed;
}

}  // namespace

int read_sr2000(platform::SerialPort& port, Clock& clock, const GenericTexts& t) {
  std::memset(t.gross, 0, 9);
  std::memset(t.tare, 0, 9);
  std::memset(t.net, 0, 9);
  std::memset(t.unit, 0, 3);
  for (int attempt = 0; attempt < 4; ++attempt) {
    send_bytes(port, "{RW}");
    const int64_t start = clock.seconds();
    char area[kArea] = {};
    size_t used = 0;
    int result = kNoReading;
    for (;;) {
      if (read_append(port, area, kArea, used, 10) < 0) return kNoReading;
      if (find_byte(area, used, ']') >= 0) {
        result = parse_sr2000(area, used, t);
        break;
      }
      if (used == kArea || seconds_passed(clock, start, 5)) break;
    }
    if (result != kMalformed) return result;
    clear_texts(t.gross, t.tare, t.net, t.unit);
  }
  return kNoReading;
}

}  // namespace weighlib
