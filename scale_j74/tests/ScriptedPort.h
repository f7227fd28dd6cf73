// A serial port whose scale is a script: it records what the library sets and sends, and answers
// each ENQ with the next scripted reply after a chosen number of reads.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ComPort.h"
#include "platform/serial_port.h"

namespace j74::test {

struct Scale {
  // Bytes sent back for each ENQ, in turn; the last one repeats. Empty: the scale stays silent.
  std::vector<std::string> replies;
  // Reads (wait turns) that pass before a reply becomes readable.
  int reply_after_reads = 1;

  // What the library did.
  std::vector<std::string> opened;  // port names
  std::vector<platform::SerialSettings> settings;
  std::string sent;
  int purges = 0;
  int reads = 0;
  int closes = 0;
  bool refuse_open = false;
  bool refuse_close = false;

  // Received but not yet read by the library.
  std::string line;
  std::deque<std::pair<int, std::string>> pending;  // (reads left, bytes)
  size_t next_reply = 0;
};

class ScriptedPort : public platform::SerialPort {
 public:
  explicit ScriptedPort(std::shared_ptr<Scale> scale) : s_(std::move(scale)) {}

  bool set_settings(const platform::SerialSettings& st) override {
    s_->settings.push_back(st);
    return true;
  }
  bool set_timeouts(const platform::SerialTimeouts&) override { return true; }
  bool set_modem_lines(bool, bool) override { return true; }
  bool purge() override {
    ++s_->purges;
    s_->line.clear();
    return true;
  }
  long read(void* buf, size_t n) override {
    ++s_->reads;
    for (auto& p : s_->pending) --p.first;
    while (!s_->pending.empty() && s_->pending.front().first <= 0) {
      s_->line += s_->pending.front().second;
      s_->pending.pop_front();
    }
    const size_t k = std::min(n, s_->line.size());
    s_->line.copy(static_cast<char*>(buf), k);
    s_->line.erase(0, k);
    return static_cast<long>(k);
  }
  long write(const void* buf, size_t n) override {
    const std::string bytes(static_cast<const char*>(buf), n);
    s_->sent += bytes;
    for (char c : bytes) {
      if (c == 0x05 && !s_->replies.empty()) {
        const size_t i = std::min(s_->next_reply++, s_->replies.size() - 1);
        s_->pending.emplace_back(s_->reply_after_reads, s_->replies[i]);
      }
    }
    return static_cast<long>(n);
  }
  long bytes_available() override { return static_cast<long>(s_->line.size()); }
  bool close() override {
    ++s_->closes;
    return !s_->refuse_close;
  }

 private:
  std::shared_ptr<Scale> s_;
};

inline PortOpener scripted_opener(std::shared_ptr<Scale> scale) {
  return [scale](const std::string& name, int& error) -> std::unique_ptr<platform::SerialPort> {
    scale->opened.push_back(name);
    if (scale->refuse_open) {
      error = platform::kSerialNoPort;
      return nullptr;
    }
    return std::make_unique<ScriptedPort>(scale);
  };
}

}  // namespace j74::test
