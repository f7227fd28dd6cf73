#include "protocols/common.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace weighlib {

namespace {

class SystemClock final : public Clock {
 public:
  int64_t seconds() override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void sleep_ms(unsigned ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

}  // namespace

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

bool digit_check(char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char& c = text[i];
    if (c == ' ') {
      c = '0';
    } else if (c == '.') {
      c = ',';
    } else if (!((c >= '0' && c <= '9') || c == ',' || c == '-')) {
      return false;
    }
  }
  return true;
}

double reader_number(const char* text) {
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  double value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
  // Texts that passed the digit check carry "," as separator; both are read as one.
  if (*p == '.' || *p == ',') {
    ++p;
    double scale = 0.1;
    while (*p >= '0' && *p <= '9') {
      value += (*p++ - '0') * scale;
      scale /= 10;
    }
  }
  return negative ? -value : value;
}

long reader_integer(const char* text) {
  const char* p = text;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long value = 0;
  while (*p >= '0' && *p <= '9' && value < 100000000L) value = value * 10 + (*p++ - '0');
  return negative ? -value : value;
}

std::string decimals_format(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%8.*f", std::clamp(decimals, 0, 20), value);
  return buf;
}

std::string held_text(const char* buffer, size_t size) {
  size_t n = 0;
  while (n < size && buffer[n] != '\0') ++n;
  return std::string(buffer, n);
}

void put_text(char* buffer, size_t size, const std::string& value) {
  if (size == 0) return;
  const size_t n = std::min(size - 1, value.size());
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
}

long read_append(platform::SerialPort& port, char* area, size_t capacity, size_t& used,
                 size_t max_read) {
  const size_t room = capacity > used ? capacity - used : 0;
  const size_t want = std::min(room, max_read);
  if (want == 0) return 0;
  const long r = port.read(area + used, want);
  if (r > 0) used += static_cast<size_t>(r);
  return r;
}

long find_byte(const char* area, size_t used, char c, size_t from) {
  for (size_t i = from; i < used; ++i)
    if (area[i] == c) return static_cast<long>(i);
  return -1;
}

void send_bytes(platform::SerialPort& port, const std::string& bytes) {
  // A failed write shows up as the failed read that follows.
  port.write(bytes.data(), bytes.size());
}

void clear_texts(char* gross, char* tare, char* net, char* unit) {
  std::memset(gross, 0, 9);
  std::memset(tare, 0, 9);
  std::memset(net, 0, 9);
  std::memset(unit, 0, 3);
}

}  // namespace weighlib
