// RQX and RQW (models 10 and 11): frames between STX and ETX whose length gives the layout;
// the reader takes them one byte at a time.
#include <cstring>
#include <string>

#include "protocols/readers.h"

namespace weighlib {

namespace {

constexpr size_t kFrameMax = 200;

struct Fields {
  std::string gross = "00000000", tare = "00000000", net = "00000000";
  std::string aux1 = "00000", aux2 = "00000";
};

void put_all(const RqxTexts& t, const Fields& f) {
  put_text(t.gross, 9, f.gross);
  put_text(t.tare, 9, f.tare);
  put_text(t.net, 9, f.net);
  put_text(t.aux1, 6, f.aux1);
  put_text(t.aux2, 6, f.aux2);
}

int parse_rqx(const char* f, size_t length, const RqxTexts& t) {
  Fields out;
  put_all(t, out);
  switch (f[1]) {
    case 'I':
      return kUnstable;
    case 'S':
    case 'N':
      return kOutOfRange;
    case 'P':
    case 'C':
      break;
    default:
      return kNoReading;
  }
  auto sign = [](char s, std::string& field) {
    if (s == '-') field[0] = '-';
  };
  auto net_at = [&](size_t at) { out.net.replace(2, 6, f + at, 6); };
  auto tare_at = [&](size_t at) { out.tare.replace(2, 6, f + at, 6); };
  auto aux1_at = [&](size_t at) { out.aux1.replace(1, 4, f + at, 4); };
  switch (length) {
    case 10:
      sign(f[2], out.net);
      net_at(3);
      break;
    case 15:
      sign(f[2], out.aux1);
      aux1_at(3);
      sign(f[7], out.net);
      net_at(8);
      break;
    case 17:
    case 23:
      sign(f[2], out.net);
      net_at(3);
      tare_at(10);
      if (length == 23) out.aux2.assign(f + 17, 5);
      break;
    case 28:
      sign(f[2], out.aux1);
      aux1_at(3);
      sign(f[7], out.net);
      net_at(8);
      tare_at(15);
      out.aux2.assign(f + 22, 5);
      break;
    default:
      return kNoReading;
  }
  int decimals = 0;
  if (const auto comma = out.net.find(','); comma != std::string::npos) {
    out.net[comma] = '.';
    out.tare[comma] = '.';
    decimals = 7 - static_cast<int>(comma);
  }
  out.gross =
      decimals_format(reader_number(out.net.c_str()) + reader_number(out.tare.c_str()), decimals);
  if (const auto minus = out.gross.find('-'); minus != std::string::npos) {
    out.gross[minus] = ' ';
    out.gross[0] = '-';
  }
  put_all(t, out);
  if (!digit_check(t.net, 8) || !digit_check(t.gross, 8) || !digit_check(t.tare, 8)) {
    put_all(t, Fields{});
    return kNoReading;
  }
  return kStable;
}

}  // namespace

int read_rqx(platform::SerialPort& port, Clock& clock, const RqxTexts& t) {
  const std::string gross = held_text(t.gross, 9), tare = held_text(t.tare, 9),
                    net = held_text(t.net, 9), aux1 = held_text(t.aux1, 6),
                    aux2 = held_text(t.aux2, 6);
  std::memset(t.gross, 0, 9);
  std::memset(t.tare, 0, 9);
  std::memset(t.net, 0, 9);
  std::memset(t.aux1, 0, 6);
  std::memset(t.aux2, 0, 6);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int64_t start = clock.seconds();
    char frame[kFrameMax];
    size_t length = 0;
    int result;
    for (;;) {
      char b;
      const long r = port.read(&b, 1);
      if (r < 0) {
        result = kMalformed;
        break;
      }
      if (r == 1) {
        if (length > 0 || b == STX) {
          if (length == kFrameMax) {
            result = kMalformed;
            break;
          }
          frame[length++] = b;
        }
        if (b == ETX && length > 0) {
          result = parse_rqx(frame, length, t);
          if (result == kUnstable) {
            put_text(t.gross, 9, gross);
            put_text(t.tare, 9, tare);
            put_text(t.net, 9, net);
            put_text(t.aux1, 6, aux1);
            put_text(t.aux2, 6, aux2);
          }
          break;
        }
      }
      if (seconds_passed(clock, start, 10)) {
        // Ten seconds without a whole frame is no reading, not a stable one.
        result = kNoReading;
        break;
      }
    }
    if (result != kMalformed) return result;
  }
  return kNoReading;
}

}  // namespace weighlib
