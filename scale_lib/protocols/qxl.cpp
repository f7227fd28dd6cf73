// QXL indicators (model 7): the reader collects the line the indicator prints and cuts its
// fields at fixed positions.
#include <algorithm>
#include <cstring>
#include <string>

#include "protocols/readers.h"

namespace weighlib {

namespace {

constexpr size_t kArea = 200;  // the receive area: a longer line keeps its first 200 bytes
constexpr size_t kChunk = 50;

// Eight (or n) characters from position `at`, shorter when the line ends before.
void take(char* dst, size_t size, const char* line, size_t at, size_t n) {
  std::memset(dst, 0, size);
  const size_t len = std::strlen(line);
  if (at >= len) return;
  std::memcpy(dst, line + at, std::min({n, size - 1, len - at}));
}

}  // namespace

int read_qxl(platform::SerialPort& port, Clock& clock, const GenericTexts& t) {
  std::memset(t.gross, 0, 9);
  std::memset(t.tare, 0, 9);
  std::memset(t.net, 0, 9);
  std::memset(t.unit, 0, 3);
  const int64_t start = clock.seconds();
  char area[kArea + 1] = {};
  size_t used = 0;
  for (;;) {
    const long r = read_append(port, area, kArea, used, kChunk);
    if (r < 0) return kNoReading;
    if (r > 0) break;
    if (seconds_passed(clock, start, 1)) return kNoReading;
  }
  // Go on until the line goes quiet, or until the area is full: a scale that prints again before
  // a read comes back empty would otherwise keep the reader here for good. The rest of a line cut
  // by the full area is dropped, so the next reading does not start in its middle.
  for (;;) {
    if (used == kArea) {
      port.purge();
      break;
    }
    const long r = read_append(port, area, kArea, used, kChunk);
    if (r < 0) return kNoReading;
    if (r == 0) break;
  }
  // A NUL in the line ends it here, as it would any text.
  const char* line = area;
  if (std::strncmp(line, "TOTAL", 5) == 0) {
    take(t.gross, 9, line, 17, 8);
    digit_check(t.gross, 8);
    char four[5];
    take(four, sizeof four, line, 7, 4);
    put_text(t.net, 9, std::string("    ") + four);
    digit_check(t.net, 8);
    put_text(t.tare, 9, "00000000");
    put_text(t.unit, 3, "TO");
  } else if (std::strlen(line) < 17 || std::strncmp(line + 14, "PCS", 3) != 0) {
    take(t.gross, 9, line, 5, 8);
    take(t.tare, 9, line, 19, 8);
    take(t.net, 9, line, 33, 8);
    take(t.unit, 3, line, 42, 2);
    digit_check(t.net, 8);
    digit_check(t.gross, 8);
    digit_check(t.tare, 8);
  } else {
    take(t.net, 9, line, 5, 8);
    digit_check(t.net, 8);
    put_text(t.gross, 9, "00000000");
    put_text(t.tare, 9, "00000000");
    put_text(t.unit, 3, "PC");
  }
  return kStable;
}

}  // namespace weighlib
