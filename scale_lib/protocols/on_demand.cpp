// VKR on-demand protocol and the TX4500 indicator (model 4): ENQ asks for an 82-byte frame
// (STX ... CR) carrying gross, tare and net at fixed places.
#include <cstring>
#include <string>

#include "protocols/readers.h"

namespace weighlib {

namespace {

constexpr size_t kArea = 200;
constexpr long kFrameCr = 81;
// A scale that only ever sends malformed frames must not keep the caller for good: after this
// many the call ends as a second without a complete frame does.
constexpr int kMalformedLimit = 10;

// A seven-byte field fills characters 1-7; a six-byte one (its seventh byte ",") gets a "0" in
// character 1 and fills 2-7.
void fill_field(char* text, const char* field) {
  if (field[6] == ',') {
    text[1] = '0';
    std::memcpy(text + 2, field, 6);
  } else {
    std::memcpy(text + 1, field, 7);
  }
  text[8] = '\0';
}

int parse_on_demand(const char* f, const GenericTexts& t) {
  put_text(t.unit, 3, "kg");
  t.gross[0] = t.tare[0] = t.net[0] = '0';
  fill_field(t.gross, f + 39);
  fill_field(t.tare, f + 50);
  if (!digit_check(t.gross, 8) || !digit_check(t.tare, 8)) return kMalformed;
  if (reader_number(t.gross) - reader_number(t.tare) < 0) t.net[0] = '-';
  fill_field(t.net, f + 67);
  if (!digit_check(t.net, 8)) return kMalformed;
  return kStable;
}

long find_frame(const char* area, size_t used) {
  for (long i = find_byte(area, used, STX); i >= 0; i = find_byte(area, used, STX, i + 1)) {
    if (i + kFrameCr < static_cast<long>(used) && area[i + kFrameCr] == CR) return i;
  }
  return -1;
}

}  // namespace

int read_on_demand(platform::SerialPort& port, Clock& clock, const GenericTexts& t) {
  const std::string gross = held_text(t.gross, 9), tare = held_text(t.tare, 9),
                    net = held_text(t.net, 9);
  std::memset(t.gross, 0, 9);
  std::memset(t.tare, 0, 9);
  std::memset(t.net, 0, 9);
  std::memset(t.unit, 0, 3);
  int result;
  int malformed = 0;
  do {
    send_bytes(port, std::string(1, ENQ));
    const int64_t asked = clock.seconds();
    while (!seconds_passed(clock, asked, 1)) clock.sleep_ms(20);

    const int64_t start = clock.seconds();
    char area[kArea] = {};
    size_t used = 0;
    result = kUnstable;
    for (;;) {
      if (read_append(port, area, kArea, used, 164) < 0) return kNoReading;
      if (const long i = find_frame(area, used); i >= 0) {
        result = parse_on_demand(area + i, t);
        if (result == kMalformed) clear_texts(t.gross, t.tare, t.net, t.unit);
        break;
      }
      // A full area without a frame cannot complete one: the same as no frame in time.
      if (used == kArea || seconds_passed(clock, start, 1)) break;
    }
    if (result == kMalformed && ++malformed == kMalformedLimit) result = kUnstable;
  } while (result == kMalformed);
  if (result == kUnstable) {
    put_text(t.gross, 9, gross);
    put_text(t.tare, 9, tare);
    put_text(t.net, 9, net);
    put_text(t.unit, 3, "kg");
  }
  return result;
}

}  // namespace weighlib
