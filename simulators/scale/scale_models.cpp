#include "scale_models.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace scalesim {

namespace {

constexpr char STX = 0x02, ETX = 0x03, ENQ = 0x05, CR = 0x0D;

// abs(value) with `decimals` decimals and "." (or `point`), right-aligned in `width` with
// `pad` (blank or "0").
std::string number(double value, int width, int decimals, char pad = ' ', char point = '.') {
  char buf[64];
  std::snprintf(buf, sizeof buf, pad == '0' ? "%0*.*f" : "%*.*f", width, decimals,
                std::fabs(value));
  std::string s = buf;
  if (point != '.')
    for (char& c : s)
      if (c == '.') c = point;
  return s.size() > static_cast<size_t>(width) ? s.substr(s.size() - width) : s;
}

long scaled(double value, int decimals) {
  return std::lround(std::fabs(value) * std::pow(10.0, decimals));
}

std::string digits(long value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld", width, value);
  std::string s = buf;
  return s.size() > static_cast<size_t>(width) ? s.substr(s.size() - width) : s;
}

// Toledo-style continuous output: STX, status words A B C, weight, tare, CR, checksum.
std::string continuous(const ScaleState& s) {
  const int dec = std::min(std::max(s.decimals, 0), 5);
  const char a = static_cast<char>(0x20 | (dec + 2));
  char b = 0x20 | 0x10;
  if (s.weight < 0) b |= 0x02;
  if (s.overload) b |= 0x04;
  if (s.unstable) b |= 0x08;
  std::string f = std::string(1, STX) + a + b + ' ' + digits(scaled(s.weight, dec), 6) +
                  digits(scaled(s.tare, dec), 6) + CR;
  if (s.malformed) f[6] = 'X';
  unsigned sum = 0;
  for (char c : f) sum += static_cast<unsigned char>(c);
  return f + static_cast<char>((0x100 - (sum & 0xFF)) & 0x7F);
}

std::string iqplus(const ScaleState& s) {
  const char status = s.overload ? 'O' : s.unstable ? 'M' : ' ';
  return std::string(1, STX) + (s.weight < 0 ? '-' : ' ') + number(s.weight, 7, s.decimals) +
         (s.malformed ? 'X' : 'K') + (s.tare > 0 ? 'N' : 'G') + status + CR;
}

std::string qxl(const ScaleState& s) {
  if (s.malformed) return "BRUTO ##.#\r\n";
  std::string line(46, ' ');
  line.replace(0, 5, "BRUTO");
  line.replace(5, 8, number(s.weight + s.tare, 8, s.decimals));
  line.replace(14, 4, "TARA");
  line.replace(19, 8, number(s.tare, 8, s.decimals));
  line.replace(28, 4, "LIQ.");
  line.replace(33, 8, number(s.weight, 8, s.decimals));
  line.replace(42, 2, "kg");
  line.replace(44, 2, "\r\n");
  return line;
}

std::string on_demand(const ScaleState& s) {
  std::string f(82, ' ');
  f[0] = STX;
  f.replace(1, 10, "TX4500 VKR");
  f.replace(31, 7, "BRUTO: ");
  f.replace(39, 7, number(s.weight + s.tare, 7, s.decimals, '0'));
  f.replace(47, 3, "T: ");
  f.replace(50, 7, number(s.tare, 7, s.decimals, '0'));
  f.replace(59, 7, "LIQUI: ");
  f.replace(67, 7, number(s.weight, 7, s.decimals, '0'));
  f[81] = CR;
  if (s.malformed) f[40] = 'X';
  return f;
}

std::string wqt(const ScaleState& s) {
  std::string body;
  if (s.unstable) {
    body = "I0000";
  } else if (s.overload) {
    body = "S0000";
  } else if (s.weight < 0) {
    body = "-" + number(s.weight, 4, s.decimals, '0');
  } else {
    body = number(s.weight, 5, s.decimals, '0');
  }
  if (s.malformed) body[1] = 'X';
  return std::string(1, STX) + body + ETX;
}

std::string gvn(const ScaleState& s) {
  const char state = s.unstable ? 'I' : s.overload ? 'S' : s.weight < 0 ? '-' : ' ';
  std::string f = std::string(1, STX) + state + number(s.weight, 6, s.decimals, '0');
  if (s.tare > 0) f += ' ' + number(s.tare, 6, s.decimals, '0');
  if (s.malformed) f[3] = 'X';
  return f + ETX;
}

std::string sr2000(const ScaleState& s) {
  char weight[64];
  std::snprintf(weight, sizeof weight, "%.*f", s.decimals, std::fabs(s.weight));
  return std::string(s.malformed ? "" : "[") + (s.unstable ? "U" : "") + (s.weight < 0 ? "-" : "") +
         weight + "]";
}

std::string zkt(const ScaleState& s) {
  const char state = s.unstable ? 'I' : s.overload ? 'S' : s.weight < 0 ? '-' : ' ';
  const long price = std::lround(s.unit_price * 100);
  const long total = std::lround(std::fabs(s.weight) * s.unit_price * 100);
  std::string f = std::string(1, STX) + state + number(s.weight, 5, 2, '0') + ' ' +
                  digits(price, 6) + ' ' + digits(total, 6);
  if (s.long_reply) f += " 0000";
  if (s.malformed) f[9] = 'A';
  return f + ETX;
}

// RQX frames of length 17 (RQW: 23, with the second auxiliary field).
std::string rqx(const ScaleState& s, bool with_aux) {
  const char state = s.unstable ? 'I' : s.overload ? 'S' : 'P';
  std::string f = std::string(1, STX) + state + (s.weight < 0 ? '-' : ' ') +
                  number(s.weight, 6, s.decimals, '0', ',') + ' ' +
                  number(s.tare, 6, s.decimals, '0', ',');
  if (with_aux) f += " 00001";
  if (s.malformed) f[4] = 'X';
  return f + ETX;
}

}  // namespace

const std::vector<ScaleModel>& scale_models() {
  static const std::vector<ScaleModel> models = {
      {"0", "Kordel - VKR Protoc.Continuo", "", 100, continuous},
      {"1", "Rice Lake - IQPLUS 810", "", 100, iqplus},
      {"2", "Toledo - 9091", "", 100, continuous},
      {"3", "Toledo - 8132", "", 100, continuous},
      {"4", "Kordel - VKR Protoc.Demanda ou TX4500", std::string(1, ENQ), 0, on_demand},
      {"5", "Kordel - WQT", std::string(1, ENQ), 0, wqt},
      {"6", "Kordel - GVN", std::string{ENQ, ETX}, 0, gvn},
      {"7", "Kordel - QXL", "", 1500, qxl},
      {"8", "Kordel - Tarvo", std::string{ENQ, ETX}, 0, gvn},
      {"9", "Kordel - ZKT", std::string(1, ENQ), 0, zkt},
      {"10", "Kordel - RQX", "", 200, [](const ScaleState& s) { return rqx(s, false); }},
      {"11", "Kordel - RQW", "", 200, [](const ScaleState& s) { return rqx(s, true); }},
      {"12", "Tru-Test - SR2000", "{RW}", 0, sr2000},
  };
  return models;
}

const ScaleModel* find_model(const std::string& id) {
  for (const auto& m : scale_models())
    if (m.id == id) return &m;
  return nullptr;
}

std::optional<std::string> price_frame(const std::string& input) {
  if (input.size() < 8 || input[0] != STX || input[7] != ETX) return std::nullopt;
  for (int i = 1; i <= 6; ++i)
    if (input[i] < '0' || input[i] > '9') return std::nullopt;
  return input.substr(1, 6);
}

}  // namespace scalesim
