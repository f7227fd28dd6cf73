#include "link/zigbee_link.h"

#include <algorithm>
#include <chrono>

namespace vortek {

namespace {

constexpr char kStart = 0x7E;
constexpr size_t kHeader = 6;  // 7E a0 a1 a2 nL nH

uint8_t check_byte(std::string_view from_address_to_payload_end) {
  unsigned sum = 0;
  for (char c : from_address_to_payload_end) sum += static_cast<uint8_t>(c);
  return static_cast<uint8_t>(0xFF - (sum & 0xFF));
}

using Clock = std::chrono::steady_clock;

class ZigbeeLink final : public Link, public SerialControl {
 public:
  ZigbeeLink(std::unique_ptr<Link> serial, const ZigbeeAddress& printer)
      : serial_(std::move(serial)), printer_(printer) {}

  bool apply(const SerialConfig& config) override {
    auto* control = dynamic_cast<SerialControl*>(serial_.get());
    return control && control->apply(config);
  }

  bool write_all(std::string_view bytes, int idle_ms) override {
    return serial_ && serial_->write_all(zigbee_frames(printer_, bytes), idle_ms);
  }

  long read(char* buf, size_t n, int first_ms, int gap_ms) override {
    if (!serial_) return -1;
    auto deadline = Clock::now() + std::chrono::milliseconds(first_ms);
    size_t got = 0;
    for (;;) {
      const size_t take = std::min(n - got, payload_.size());
      std::copy_n(payload_.begin(), take, buf + got);
      payload_.erase(0, take);
      if (take > 0) deadline = Clock::now() + std::chrono::milliseconds(gap_ms);
      got += take;
      if (got == n) return static_cast<long>(got);
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 && got > 0) return static_cast<long>(got);
      char chunk[512];
      const int wait = static_cast<int>(std::max<long long>(left, 0));
      const long k = serial_->read(chunk, sizeof chunk, wait, wait > 0 ? 20 : 0);
      if (k < 0) return got > 0 ? static_cast<long>(got) : -1;
      if (k == 0 && left <= 0) return static_cast<long>(got);
      input_.append(chunk, static_cast<size_t>(k));
      zigbee_unframe(input_, printer_, payload_);
    }
  }

  bool close() override {
    if (!serial_) return true;
    const bool ok = serial_->close();
    serial_.reset();
    return ok;
  }

 private:
  std::unique_ptr<Link> serial_;
  ZigbeeAddress printer_;
  std::string input_;    // bytes from the coordinator not yet made into frames
  std::string payload_;  // the printer's bytes not yet handed out
};

}  // namespace

std::string zigbee_frames(const ZigbeeAddress& to, std::string_view bytes) {
  std::string out;
  for (size_t at = 0; at < bytes.size(); at += kZigbeePayloadMax) {
    const size_t n = std::min(kZigbeePayloadMax, bytes.size() - at);
    std::string frame(1, kStart);
    frame.append(to.begin(), to.end());
    frame.push_back(static_cast<char>(n & 0xFF));
    frame.push_back(static_cast<char>(n >> 8));
    frame.append(bytes.substr(at, n));
    frame.push_back(static_cast<char>(check_byte(std::string_view(frame).substr(1))));
    out += frame;
  }
  return out;
}

void zigbee_unframe(std::string& input, const ZigbeeAddress& from, std::string& payload) {
  for (;;) {
    const size_t start = input.find(kStart);
    if (start == std::string::npos) {
      input.clear();
      return;
    }
    input.erase(0, start);
    if (input.size() < kHeader) return;
    const size_t n = static_cast<uint8_t>(input[4]) | static_cast<uint8_t>(input[5]) << 8;
    if (n == 0 || n > kZigbeePayloadMax) {
      input.erase(0, 1);  // not a frame start after all
      continue;
    }
    if (input.size() < kHeader + n + 1) return;
    const std::string_view frame(input.data(), kHeader + n + 1);
    const bool good =
        check_byte(frame.substr(1, kHeader - 1 + n)) == static_cast<uint8_t>(frame.back());
    const bool ours = std::equal(from.begin(), from.end(), frame.begin() + 1,
                                 [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
    if (good && ours) payload.append(frame.substr(kHeader, n));
    input.erase(0, frame.size());
  }
}

std::unique_ptr<Link> make_zigbee_link(std::unique_ptr<Link> serial, const ZigbeeAddress& printer) {
  return std::make_unique<ZigbeeLink>(std::move(serial), printer);
}

}  // namespace vortek
