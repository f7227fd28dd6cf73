#include "link/serial_link.h"

#include <algorithm>

namespace vortek {

namespace {

constexpr int kRates[] = {1200,  2400,   4800,   9600,   19200, 38400,
                          57600, 115200, 230400, 460800, 921600};

platform::FlowControl flow_of(int mode) {
  switch (mode) {
    case 0:
      return platform::FlowControl::None;
    case 2:
      return platform::FlowControl::DtrDsr;
    case 3:
      return platform::FlowControl::XonXoff;
    default:
      return platform::FlowControl::RtsCts;
  }
}

class SerialLink final : public Link, public SerialControl {
 public:
  explicit SerialLink(std::unique_ptr<platform::SerialPort> port) : port_(std::move(port)) {}
  ~SerialLink() override { close(); }

  bool apply(const SerialConfig& config) override {
    if (!port_) return false;
    platform::SerialSettings s;
    s.baud = static_cast<uint32_t>(config.baud);
    baud_ = config.baud;
    return port_->set_settings(s) && port_->set_flow_control(flow_of(config.flow));
  }

  bool write_all(std::string_view bytes, int idle_ms) override {
    if (!port_) return false;
    // Ten bit times a byte, plus the time the printer may hold the line busy.
    platform::SerialTimeouts t;
    t.write_total_multiplier = static_cast<uint32_t>(10000 / std::max(baud_, 1) + 1);
    t.write_total_constant = static_cast<uint32_t>(idle_ms);
    if (!port_->set_timeouts(t)) return false;
    const long n = port_->write(bytes.data(), bytes.size());
    return n == static_cast<long>(bytes.size());
  }

  long read(char* buf, size_t n, int first_ms, int gap_ms) override {
    if (!port_) return -1;
    if (n == 0) return 0;
    platform::SerialTimeouts t;
    t.read_total_constant = static_cast<uint32_t>(first_ms);
    t.read_total_multiplier = static_cast<uint32_t>(10000 / std::max(baud_, 1) + 1);
    t.read_interval = static_cast<uint32_t>(std::max(gap_ms, 1));
    if (first_ms == 0 && gap_ms == 0) {
      t = platform::SerialTimeouts{};
      t.read_interval = platform::SerialTimeouts::kMaxDword;
    }
    if (!port_->set_timeouts(t)) return -1;
    return port_->read(buf, n);
  }

  bool close() override {
    if (!port_) return true;
    const bool ok = port_->close();
    port_.reset();
    return ok;
  }

 private:
  std::unique_ptr<platform::SerialPort> port_;
  int baud_ = 9600;
};

}  // namespace

bool serial_rate_valid(int baud) {
  return std::find(std::begin(kRates), std::end(kRates), baud) != std::end(kRates);
}

std::unique_ptr<Link> open_serial_link(std::string_view com, const SerialConfig& config,
                                       int& result) {
  int error = 0;
  auto port = platform::open_serial_port(com, error);
  if (!port) {
    result = error == platform::kSerialNoPort ? -2 : error == platform::kSerialBadName ? -3 : 0;
    return nullptr;
  }
  auto link = std::make_unique<SerialLink>(std::move(port));
  if (!link->apply(config)) {
    result = 0;
    return nullptr;
  }
  result = 1;
  return link;
}

}  // namespace vortek
