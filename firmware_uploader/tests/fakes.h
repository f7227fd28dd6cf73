// Scripted peers for the protocol tests: a link that answers from a queue and records every frame,
// and a clock that only counts.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "link.h"

namespace firmsend::testing {

class ScriptedLink final : public Link {
 public:
  explicit ScriptedLink(bool tcp = false) : tcp_(tcp) {}

  // Replies in order, one per read; an empty one is an empty read. Reads past the script are empty.
  void reply(Bytes b) { replies_.push_back(std::move(b)); }
  void reply(std::initializer_list<uint8_t> b) { replies_.emplace_back(b); }
  void reply_times(std::initializer_list<uint8_t> b, int n) {
    for (int i = 0; i < n; ++i) reply(b);
  }
  void fail_writes_from(size_t n) { fail_writes_from_ = n; }

  void purge() override { log.push_back("purge"); }
  bool write(std::span<const uint8_t> frame) override {
    writes.emplace_back(frame.begin(), frame.end());
    log.push_back("write");
    return writes.size() <= fail_writes_from_;
  }
  Bytes read() override {
    log.push_back("read");
    ++reads;
    if (replies_.empty()) return {};
    Bytes b = std::move(replies_.front());
    replies_.pop_front();
    return b;
  }
  bool is_tcp() const override { return tcp_; }

  size_t pending_replies() const { return replies_.size(); }

  std::vector<Bytes> writes;
  std::vector<std::string> log;
  int reads = 0;

 private:
  bool tcp_;
  std::deque<Bytes> replies_;
  size_t fail_writes_from_ = static_cast<size_t>(-1);
};

class FakeSleeper final : public Sleeper {
 public:
  bool sleep_ms(int ms, std::stop_token stop = {}) override {
    sleeps.push_back(ms);
    now_ += std::chrono::milliseconds(ms);
    return !stop.stop_requested();
  }
  std::chrono::milliseconds now() override { return now_; }
  int total() const {
    int t = 0;
    for (int s : sleeps) t += s;
    return t;
  }
  std::vector<int> sleeps;

 private:
  std::chrono::milliseconds now_{0};
};

}  // namespace firmsend::testing
