// Continuous output of Toledo-style indicators (models 0, 2, 3): frames of STX, three status
// words, six weight characters, six tare characters, CR and a checksum, sent over and over.
#include <cstdio>
#include <cstring>
#include <string>

#include "protocols/readers.h"

namespace weighlib {

namespace {

constexpr size_t kFrameCr = 16;  // CR sits 16 bytes after the STX

int parse_continuous(char* f, const GenericTexts& t) {
  const unsigned char b = static_cast<unsigned char>(f[2]);
  const char sign = (b & 0x02) ? '-' : '0';
  put_text(t.unit, 3, (b & 0x10) ? "kg" : "lb");
  const int result = (b & 0x04) ? kOutOfRange : (b & 0x08) ? kUnstable : kStable;

  if (!digit_check(f + 4, 8)) return kNoReading;
  digit_check(f + 10, 8);  // only for its replacements; it stops at the CR

  char w[7] = {}, tf[7] = {};
  std::memcpy(w, f + 4, 6);
  std::memcpy(tf, f + 10, 6);
  char net_text[16], tare_text[16], sum_text[32];
  std::snprintf(net_text, sizeof net_text, "%c%6.6s", sign, w);
  std::snprintf(tare_text, sizeof tare_text, "%6.6s", tf);
  const long sum = reader_integer(net_text) + reader_integer(tare_text);
  std::snprintf(sum_text, sizeof sum_text, "%6.6ld", sum);
  const char gsign = sum < 0 ? '-' : '0';
  const char* g = sum < 0 ? sum_text + 1 : sum_text;

  const int code = static_cast<unsigned char>(f[1]) & 7;
  char net[32], gross[32], tare[32];
  switch (code) {
    case 0:
      std::snprintf(net, sizeof net, "%c0%4.4s00", sign, w);
      std::snprintf(gross, sizeof gross, "%c0%4.4s00", gsign, g);
      std::snprintf(tare, sizeof tare, "00%4.4s00", tf);
      break;
    case 1:
      std::snprintf(net, sizeof net, "%c0%5.5s0", sign, w);
      std::snprintf(gross, sizeof gross, "%c0%5.5s0", gsign, g);
      std::snprintf(tare, sizeof tare, "00%5.5s0", tf);
      break;
    case 2:
      std::snprintf(net, sizeof net, "%c0%6.6s", sign, w);
      std::snprintf(gross, sizeof gross, "%c0%6.6s", gsign, g);
      std::snprintf(tare, sizeof tare, "00%6.6s", tf);
      break;
    default: {
      // The field splits after its first 8 - code characters; the rest follows the comma.
      const int head = 8 - code, tail = 6 - head;
      std::snprintf(net, sizeof net, "%c%.*s,%.*s", sign, head, w, tail, w + head);
      std::snprintf(gross, sizeof gross, "%c%.*s,%.*s", gsign, head, g, tail,
                    std::strlen(g) > static_cast<size_t>(head) ? g + head : "");
      std::snprintf(tare, sizeof tare, "0%.*s,%.*s", head, tf, tail, tf + head);
      break;
    }
  }
  put_text(t.net, 9, net);
  put_text(t.gross, 9, gross);
  put_text(t.tare, 9, tare);
  return result;
}

}  // namespace

int read_continuous(platform::SerialPort& port, Clock& clock, const GenericTexts& t) {
  std::memset(t.gross, 0, 9);
  std::memset(t.tare, 0, 9);
  std::memset(t.net, 0, 9);
  std::memset(t.unit, 0, 3);
  for (int attempt = 0; attempt < 4; ++attempt) {
    char area[201] = {};
    const long r = port.read(area, 200);
    if (r <= 0) {
      clock.sleep_ms(10);
      continue;
    }
    const size_t used = static_cast<size_t>(r);
    long cur = find_byte(area, used, STX);
    if (cur < 0 || cur + kFrameCr >= used || area[cur + kFrameCr] != CR) continue;
    // Follow the chain of complete frames to the last one: the freshest reading.
    for (;;) {
      const long next = find_byte(area, used, STX, cur + 1);
      if (next < 0 || next + kFrameCr >= used || area[next + kFrameCr] != CR) break;
      cur = next;
    }
    return parse_continuous(area + cur, t);
  }
  return kNoReading;
}

}  // namespace weighlib
