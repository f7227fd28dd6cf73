// Small stand-ins for the logic's collaborators: a clock that does not wait, dialogs that record,
// a folder and a settings store in memory.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "clock.h"
#include "dialogs.h"
#include "file_system.h"
#include "settings_store.h"

namespace printer_utility::testing {

class FakeClock : public Clock {
 public:
  void sleep_ms(int ms) override {
    std::lock_guard lock(mutex);
    sleeps.push_back(ms);
  }
  bool wait_ms(int, std::stop_token stop) override { return !stop.stop_requested(); }
  std::vector<int> sleeps;
  std::mutex mutex;
};

class RecordingDialogs : public Dialogs {
 public:
  int mostrarMensagem(const std::string& text, MessageType, int) override {
    shown.push_back("dialog: " + text);
    return kButtonOk;
  }
  void errorBox(const std::string& text) override { shown.push_back("error: " + text); }
  void plainMessage(const std::string& text) override { shown.push_back("message: " + text); }
  std::vector<std::string> shown;
};

class MemoryFolder : public FileSystem {
 public:
  std::vector<std::string> list(const std::string& suffix) override {
    std::vector<std::string> names;
    for (const auto& [name, contents] : files)
      if (name.size() >= suffix.size() && name.ends_with(suffix)) names.push_back(name);
    return names;
  }
  std::optional<std::string> read(const std::string& name) override {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::string> files;
};

class MemoryStore : public SettingsStore {
 public:
  bool exists() override { return !values.empty(); }
  std::optional<SettingValue> lerValor(const std::string& name) override {
    for (const auto& [n, v] : values)
      if (n == name) return v;
    return std::nullopt;
  }
  std::string gravarValores(const SettingValues& written) override {
    if (!error.empty()) return error;
    for (const auto& [name, value] : written) {
      writes.emplace_back(name, value);
      bool found = false;
      for (auto& [n, v] : values)
        if (n == name) v = value, found = true;
      if (!found) values.emplace_back(name, value);
    }
    return {};
  }
  SettingValues values;
  SettingValues writes;  // every write, in order
  std::string error;
};

}  // namespace printer_utility::testing
