// Control exports of the recording stand-in for VortekPrinters (fake_vortek.cpp).
#pragma once

#include <stdexcept>
#include <string>

#include "platform/dynamic_library.h"
#include "vortek_library.h"

extern "C" {
using FakeVortekReset = void (*)();
using FakeVortekScript = void (*)(const char* name, int result, const char* data, int length);
using FakeVortekLog = int (*)(char* buffer, int size);
}

// The fake bound twice: through the program's own binding (driver) and for its control exports.
class FakeVortek {
 public:
  FakeVortek() {
    const std::string path = FAKE_VORTEK_PATH;
    if (!driver.load(path)) throw std::runtime_error(driver.error());
    control_.open(path);
    reset_ = control_.function<FakeVortekReset>("FakeVortek_Reset");
    script_ = control_.function<FakeVortekScript>("FakeVortek_Script");
    log_ = control_.function<FakeVortekLog>("FakeVortek_Log");
    reset_();
  }
  void reset() { reset_(); }
  // The next call of `name` answers `result` and the reply bytes `data`.
  void script(const std::string& name, int result, const std::string& data = {}) {
    script_(name.c_str(), result, data.data(), static_cast<int>(data.size()));
  }
  std::string log() {
    std::string buffer(static_cast<std::size_t>(log_(nullptr, 0)), '\0');
    log_(buffer.data(), static_cast<int>(buffer.size()));
    buffer.resize(buffer.size() - 1);
    return buffer;
  }

  printer_utility::VortekLibrary driver;

 private:
  platform::DynamicLibrary control_;
  FakeVortekReset reset_ = nullptr;
  FakeVortekScript script_ = nullptr;
  FakeVortekLog log_ = nullptr;
};
