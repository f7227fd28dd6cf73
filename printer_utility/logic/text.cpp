#include "text.h"

#include <algorithm>
#include <cctype>

namespace printer_utility {

namespace {

bool allDigits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::string toLower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
  return toLower(a) == toLower(b);
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool portaComValida(const std::string& text) {
  return text.size() > 3 && toLower(text.substr(0, 3)) == "com" && allDigits(text.substr(3));
}

std::string normalizarPortaCom(const std::string& text) {
  if (!portaComValida(text)) return {};
  std::string digits = text.substr(3);
  const auto first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  return "COM" + digits;
}

int numeroPorta(const std::string& text) {
  if (text.size() <= 3) return 0;
  const std::string digits = text.substr(3);
  if (!allDigits(digits)) return 0;
  unsigned value = 0;
  for (char c : digits) value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xFFFFFFu;
  return static_cast<int>(value & 0xFFFFu);
}

bool ipInvalido(const std::string& ip) {
  if (ip.empty() || ip.find_first_not_of("0123456789.") != std::string::npos) return true;
  if (std::count(ip.begin(), ip.end(), '.') != 3) return true;
  const auto parts = dividirPontos(ip);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& p = parts[i];
    if (p.empty() || (i < 3 && p.size() > 3)) return true;
    unsigned value = 0;
    for (char c : p) value = std::min(1000u, value * 10 + static_cast<unsigned>(c - '0'));
    if (value > 255) return true;
    if (i == 0 && p[0] == '0') return true;
    if (i > 0 && value != 0 && p[0] == '0') return true;
  }
  return false;
}

std::array<std::string, 4> dividirPontos(const std::string& text) {
  std::array<std::string, 4> parts;
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const auto dot = text.find('.', start);
    if (dot == std::string::npos) {
      parts[static_cast<std::size_t>(i)] = text.substr(start);
      return parts;
    }
    parts[static_cast<std::size_t>(i)] = text.substr(start, dot - start);
    start = dot + 1;
  }
  parts[3] = text.substr(start);
  return parts;
}

std::string juntarPontos(const std::array<std::string, 4>& parts) {
  return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

std::string utf8ParaLatin1(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte != 0xC3) {
      out += text[i];
      continue;
    }
    // The pair 0xC3 xx; at the end of the text the second byte is the terminating zero.
    const unsigned next = i + 1 < text.size() ? static_cast<unsigned char>(text[++i]) : 0u;
    const unsigned code = next >= 0x80 && next <= 0xBF ? 0xC0 + (next - 0x80) : 0;
    const bool kept = (code >= 192 && code <= 196) || (code >= 199 && code <= 207) ||
                      (code >= 209 && code <= 214) || (code >= 217 && code <= 220) ||
                      (code >= 224 && code <= 228) || (code >= 231 && code <= 239) ||
                      (code >= 241 && code <= 246) || (code >= 249 && code <= 252);
    if (kept) out += static_cast<char>(code);
  }
  return out;
}

}  // namespace printer_utility
