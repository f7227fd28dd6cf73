// GVN and Tarvo (models 6 and 8): ENQ ETX asks for STX, a sign or state, six weight
// characters, then ETX, or a blank, six tare characters and ETX.
#include <cstring>
#include <string>

#include "protocols/readers.h"

namespace weighlib {

namespace {

constexpr size_t kArea = 200;

// Gross as the decimals format writes it, its minus sign moved to the first character.
std::string signed_sum(double value, int decimals) {
  std::string s = decimals_format(value, decimals);
  if (const auto minus = s.find('-'); minus != std::string::npos) {
    s[minus] = ' ';
    s[0] = '-';
  }
  return s;
}

int parse_gvn(const char* f, const std::string& previous_tare, const GenericTexts& t) {
  put_text(t.unit, 3, "kg");
  std::string net = (f[1] == '-' ? "-0" : "00") + std::string(f + 2, 6);
  const auto dot = net.find('.', 2);
  const int decimals = dot == std::string::npos ? 0 : 7 - static_cast<int>(dot);
  std::string tare;
  if (f[8] == ETX) {
    char prev[9] = {};
    std::strncpy(prev, previous_tare.c_str(), 8);
    tare = digit_check(prev, 8) ? std::string(prev) : decimals_format(0, decimals);
  } else {
    tare = "00" + std::string(f + 9, 6);
  }
  const std::string gross =
      signed_sum(reader_number(net.c_str()) + reader_number(tare.c_str()), decimals);
  put_text(t.net, 9, net);
  put_text(t.tare, 9, tare);
  put_text(t.gross, 9, gross);
  if (!digit_check(t.net, 8) || !digit_check(t.tare, 8) || !digit_check(t.gross, 8))
    return kMalformed;
  return kStable;
}

}  // namespace

int read_gvn(platform::SerialPort& port, Clock& clock, const GenericTexts& t) {
  const std::string gross = held_text(t.gross, 9), tare = held_text(t.tare, 9),
                    net = held_text(t.net, 9);
  std::memset(t.gross, 0, 9);
  std::memset(t.tare, 0, 9);
  std::memset(t.net, 0, 9);
  std::memset(t.unit, 0, 3);
  for (int attempt = 0; attempt < 4; ++attempt) {
    send_bytes(port, std::string{ENQ, ETX});
    const int64_t start = clock.seconds();
    char area[kArea] = {};
    size_t used = 0;
    int result = kNoReading;
    for (;;) {
      if (read_append(port, area, kArea, used, 34) < 0) return kNoReading;
      const long i = find_byte(area, used, STX);
      auto at = [&](long k) { return i + k < static_cast<long>(used) ? area[i + k] : '\0'; };
      if (i >= 0 && at(1) == 'I') {
        result = kUnstable;
        put_text(t.gross, 9, gross);
        put_text(t.tare, 9, tare);
        put_text(t.net, 9, net);
        put_text(t.unit, 3, "kg");
        break;
      }
      if (i >= 0 && at(1) == 'S') {
        result = kOutOfRange;
        break;
      }
      if (i >= 0 && (at(8) == ETX || at(15) == ETX || at(8) == ' ')) {
        // A blank at byte 8 decides before the tare may have come: missing bytes read as NUL.
        std::string frame(area + i, used - i);
        if (frame.size() < 16) frame.resize(16, '\0');
        result = parse_gvn(frame.data(), tare, t);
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
