#include "link/port_name.h"

#include <cctype>

namespace vortek {

namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// A decimal number without sign or leading zeros, within 1..max; 0 when not one.
int small_number(std::string_view digits, int max) {
  if (digits.empty() || digits.size() > 3 || digits[0] == '0') return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= max ? n : 0;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool is_ipv4(std::string_view text) {
  int parts = 0;
  size_t start = 0;
  for (;;) {
    const size_t dot = text.find('.', start);
    const std::string_view part =
        text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

std::optional<PortName> parse_port_name(std::string_view name) {
  if (starts_with_nocase(name, "COM")) {
    if (int n = small_number(name.substr(3), 255)) return PortName{PortName::Kind::Com, n, {}, {}};
    return std::nullopt;
  }
  if (starts_with_nocase(name, "LPT")) {
    if (int n = small_number(name.substr(3), 4)) return PortName{PortName::Kind::Lpt, n, {}, {}};
    return std::nullopt;
  }
  if (name.size() == 3 && starts_with_nocase(name, "USB")) {
    return PortName{PortName::Kind::Usb, 0, {}, {}};
  }
  if (is_ipv4(name)) return PortName{PortName::Kind::Tcp, 0, std::string(name), {}};
  if (starts_with_nocase(name, "ZIGBEE://COM")) {
    // ZIGBEE://COMn/xx:yy:zz
    const std::string_view rest = name.substr(12);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const int n = small_number(rest.substr(0, slash), 255);
    const std::string_view mac = rest.substr(slash + 1);
    if (!n || mac.size() != 8 || mac[2] != ':' || mac[5] != ':') return std::nullopt;
    PortName port{PortName::Kind::Zigbee, n, {}, {}};
    for (int i = 0; i < 3; ++i) {
      const int hi = hex_digit(mac[i * 3]), lo = hex_digit(mac[i * 3 + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      port.mac[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return port;
  }
  return std::nullopt;
}

}  // namespace vortek
