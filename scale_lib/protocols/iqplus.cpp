// Rice Lake IQ Plus 810 (model 1): 13-byte frames STX, polarity, seven weight characters, unit,
// gross/net, status, CR, sent on the indicator's own.
#include <cstring>
#include <string>

#include "protocols/readers.h"

namespace weighlib {

namespace {

int parse_iqplus(const char* f, const GenericTexts& t) {
  int result;
  switch (f[11]) {
    case ' ':
      result = kStable;
      break;
    case 'I':
      result = kNoReading;
      break;
    case 'M':
      result = kUnstable;
      break;
    case 'O':
      result = kOutOfRange;
      break;
    default:
      return kMalformed;
  }
  char polarity = f[1];
  if (polarity == ' ') {
    polarity = '0';
  } else if (polarity != '-') {
    return kNoReading;
  }
  switch (f[9]) {
    case 'L':
      put_text(t.unit, 3, "lb");
      break;
    case 'K':
      put_text(t.unit, 3, "kg");
      break;
    case 'T':
      put_text(t.unit, 3, "t ");
      break;
    case ' ':
      put_text(t.unit, 3, "g ");
      break;
    case 'O':
      put_text(t.unit, 3, "o ");
      break;
    default:
      return kMalformed;
  }
  std::string weight(f + 2, 7);
  for (size_t i = weight.size(); i-- > 0;) {
    char& c = weight[i];
    if (c == ' ') c = '0';
    if (c == '.') c = ',';
    if (c != ',' && !(c >= '0' && c <= '9')) return kMalformed;
  }
  const std::string text = polarity + weight;
  if (f[10] == 'G') {
    put_text(t.gross, 9, text);
    put_text(t.net, 9, "00000000");
  } else if (f[10] == 'N') {
    put_text(t.net, 9, text);
    put_text(t.gross, 9, "00000000");
  } else {
    return kMalformed;
  }
  return result;
}

}  // namespace

int read_iqplus(platform::SerialPort& port, Clock&, const GenericTexts& t) {
  std::memset(t.gross, 0, 9);
  std::memset(t.tare, 0, 9);
  std::memset(t.net, 0, 9);
  std::memset(t.unit, 0, 3);
  for (int attempt = 0; attempt < 4; ++attempt) {
    char area[27] = {};
    const long r = port.read(area, 26);
    if (r < 0) return kNoReading;
    const size_t used = static_cast<size_t>(r);
    const long i = find_byte(area, used, STX);
    if (i < 0 || i + 12 >= static_cast<long>(used) || area[i + 12] != CR) continue;
    put_text(t.tare, 9, "00000000");
    const int result = parse_iqplus(area + i, t);
    if (result != kMalformed) return result;
    clear_texts(t.gross, t.tare, t.net, t.unit);
  }
  return kNoReading;
}

}  // namespace weighlib
