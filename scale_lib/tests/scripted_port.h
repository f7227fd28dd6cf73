// A serial port that plays a script against a fake clock, so readers run their waits instantly.
// Each read takes the next scripted chunk: bytes (cut to the size asked, the rest kept for the
// next read), silence (the read's whole time-out passes and it returns 0) or a failure.
#pragma once

#include <cstring>
#include <deque>
#include <string>

#include "platform/serial_port.h"
#include "protocols/common.h"

namespace weighlib::test {

// Milliseconds of a fake wall clock; whole seconds are what readers see.
class FakeClock final : public Clock {
 public:
  int64_t now_ms = 1'000'000'000'500;  // half-way through a second
  int64_t seconds() override { return now_ms / 1000; }
  void sleep_ms(unsigned ms) override { now_ms += ms; }
};

class ScriptedPort final : public platform::SerialPort {
 public:
  explicit ScriptedPort(FakeClock& clock) : clock_(clock) {}

  ScriptedPort& bytes(const std::string& b) {
    script_.push_back({Kind::Bytes, b});
    return *this;
  }
  ScriptedPort& silence(int times = 1) {
    for (int i = 0; i < times; ++i) script_.push_back({Kind::Silence, {}});
    return *this;
  }
  ScriptedPort& failure() {
    script_.push_back({Kind::Failure, {}});
    return *this;
  }

  std::string written;  // everything the reader sent
  int reads = 0;

  bool set_settings(const platform::SerialSettings&) override { return true; }
  bool set_timeouts(const platform::SerialTimeouts&) override { return true; }
  bool set_modem_lines(bool, bool) override { return true; }
  bool purge() override { return true; }
  long bytes_available() override { return 0; }
  bool close() override { return true; }

  long write(const void* buf, size_t n) override {
    written.append(static_cast<const char*>(buf), n);
    return static_cast<long>(n);
  }

  long read(void* buf, size_t n) override {
    ++reads;
    // An exhausted script is a silent scale.
    if (script_.empty() || script_.front().kind == Kind::Silence) {
      if (!script_.empty()) script_.pop_front();
      clock_.now_ms += 300 + static_cast<int64_t>(n);
      return 0;
    }
    auto& step = script_.front();
    if (step.kind == Kind::Failure) {
      script_.pop_front();
      return -1;
    }
    const size_t k = std::min(n, step.data.size());
    std::memcpy(buf, step.data.data(), k);
    step.data.erase(0, k);
    if (step.data.empty()) script_.pop_front();
    clock_.now_ms += 1;
    return static_cast<long>(k);
  }

 private:
  enum class Kind { Bytes, Silence, Failure };
  struct Step {
    Kind kind;
    std::string data;
  };
  FakeClock& clock_;
  std::deque<Step> script_;
};

}  // namespace weighlib::test
