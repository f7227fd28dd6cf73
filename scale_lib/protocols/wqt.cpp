// WQT (model 5): ENQ asks for STX, five bytes, ETX.
#include <cstring>
#include <string>

#include "protocols/readers.h"

namespace weighlib {

namespace {

constexpr size_t kArea = 200;

int parse_wqt(const char* f, const GenericTexts& t) {
  put_text(t.unit, 3, "kg");
  if (f[1] == 'I') return kUnstable;
  if (f[1] == 'S' || f[1] == 'N') return kOutOfRange;
  if (f[1] == '-') {
    put_text(t.gross, 9, "-000" + std::string(f + 2, 4));
  } else {
    put_text(t.gross, 9, "000" + std::string(f + 1, 5));
  }
  return digit_check(t.gross, 8) ? kStable : kMalformed;
}

long find_frame(const char* area, size_t used) {
  for (long i = find_byte(area, used, STX); i >= 0; i = find_byte(area, used, STX, i + 1)) {
    if (i + 6 < static_cast<long>(used) && area[i + 6] == ETX) return i;
  }
  return -1;
}

}  // namespace

int read_wqt(platform::SerialPort& port, Clock& clock, const GenericTexts& t) {
  const std::string gross = held_text(t.gross, 9);
  std::memset(t.gross, 0, 9);
  std::memset(t.tare, 0, 9);
  std::memset(t.net, 0, 9);
  std::memset(t.unit, 0, 3);
  for (int attempt = 0; attempt < 4; ++attempt) {
    send_bytes(port, std::string(1, ENQ));
    const int64_t start = clock.seconds();
    char area[kArea] = {};
    size_t used = 0;
    int result = kNoReading;
    for (;;) {
      if (read_append(port, area, kArea, used, 14) < 0) return kNoReading;
      if (const long i = find_frame(area, used); i >= 0) {
        result = parse_wqt(area + i, t);
        if (result == kUnstable) {
          put_text(t.gross, 9, gross);
          put_text(t.unit, 3, "kg");
        }
        break;
      }
      if (used == kArea || seconds_passed(clock, start, 1)) break;
    }
    if (result != kMalformed) return result;
    clear_texts(t.gross, t.tare, t.net, t.unit);
  }
  return kNoReading;
}

}  // namespace weighlib
