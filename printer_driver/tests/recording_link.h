// A link that records every byte the command layer writes and answers like a printer would, from
// a responder the test gives: golden-byte tests of the command layer without any device.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/link_provider.h"

namespace vortek::test {

struct Wire {
  std::string written;  // every byte written, in order
  std::string replies;  // bytes waiting to be read
  bool failed = false;  // the link fails every call from now on
  int opens = 0;
  std::vector<PortName> opened;
  LinkOptions last_options;
  SerialConfig applied;  // last serial settings applied to the open link
  // Called with each write; returns the reply bytes. The default answers sync commands.
  std::function<std::string(std::string_view)> respond;
};

// Answers 1D F9 59 n with n, as a printer that handles every command at once.
inline std::string answer_syncs(std::string_view bytes) {
  std::string out;
  for (size_t at = bytes.find("\x1D\xF9\x59");
       at != std::string_view::npos && at + 3 < bytes.size();
       at = bytes.find("\x1D\xF9\x59", at + 4)) {
    out.push_back(bytes[at + 3]);
  }
  return out;
}

class RecordingLink final : public Link, public SerialControl {
 public:
  explicit RecordingLink(std::shared_ptr<Wire> wire) : wire_(std::move(wire)) {}
  bool write_all(std::string_view bytes, int) override {
    if (closed_ || wire_->failed) return false;
    wire_->written.append(bytes);
    wire_->replies += wire_->respond ? wire_->respond(bytes) : answer_syncs(bytes);
    return true;
  }
  long read(char* buf, size_t n, int, int) override {
    if (closed_ || wire_->failed) return -1;
    const size_t k = std::min(n, wire_->replies.size());
    wire_->replies.copy(buf, k);
    wire_->replies.erase(0, k);
    return static_cast<long>(k);
  }
  bool close() override {
    closed_ = true;
    return true;
  }
  bool apply(const SerialConfig& config) override {
    wire_->applied = config;
    return true;
  }

 private:
  std::shared_ptr<Wire> wire_;
  bool closed_ = false;
};

class RecordingLinks final : public LinkProvider {
 public:
  explicit RecordingLinks(std::shared_ptr<Wire> wire, std::vector<ComPort> ports = {})
      : wire_(std::move(wire)), ports_(std::move(ports)) {}
  std::unique_ptr<Link> open(const PortName& port, const LinkOptions& options,
                             int& result) override {
    wire_->opened.push_back(port);
    wire_->last_options = options;
    ++wire_->opens;
    result = 1;
    return std::make_unique<RecordingLink>(wire_);
  }
  std::string find_usb(std::string_view text) override {
    return text == "Vort" ? "usb-device" : std::string();
  }
  std::vector<ComPort> com_ports() override { return ports_; }

 private:
  std::shared_ptr<Wire> wire_;
  std::vector<ComPort> ports_;
};

}  // namespace vortek::test
