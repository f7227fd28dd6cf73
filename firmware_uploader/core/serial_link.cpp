#include "serial_link.h"

namespace firmsend {

namespace {
constexpr size_t kReplyBufferSize = 2048;
constexpr size_t kReadChunk = 64;
}  // namespace

std::unique_ptr<SerialLink> SerialLink::open(const std::string& name, int& error) {
  auto port = platform::open_serial_port(name, error);
  if (!port) return nullptr;
  platform::SerialSettings settings;
  settings.baud = 115200;
  settings.data_bits = 8;
  settings.parity = platform::Parity::None;
  settings.stop_bits = platform::StopBits::One;
  platform::SerialTimeouts timeouts;
  timeouts.read_total_multiplier = 0;
  timeouts.read_total_constant = 30;
  timeouts.write_total_multiplier = 2;
  timeouts.write_total_constant = 100;
  if (!port->set_settings(settings) || !port->set_flow_control(platform::FlowControl::None)) {
    error = platform::kSerialSettings;
    return nullptr;
  }
  // DTR and RTS off; a port without modem lines (a pseudo-terminal) still carries the data.
  port->set_modem_lines(false, false);
  if (!port->set_timeouts(timeouts)) {
    error = platform::kSerialTimeouts;
    return nullptr;
  }
  port->purge();
  return std::make_unique<SerialLink>(std::move(port));
}

SerialLink::~SerialLink() {
  // Drop RTS before letting go of the port.
  port_->set_modem_lines(false, false);
  port_->close();
}

void SerialLink::purge() { port_->purge(); }

bool SerialLink::write(std::span<const uint8_t> frame) {
  size_t sent = 0;
  while (sent < frame.size()) {
    const long k = port_->write(frame.data() + sent, frame.size() - sent);
    if (k <= 0) return false;
    sent += static_cast<size_t>(k);
  }
  return true;
}

Bytes SerialLink::read() {
  Bytes reply;
  uint8_t chunk[kReadChunk];
  for (;;) {
    const long k = port_->read(chunk, sizeof chunk);
    if (k < 0) return {};  // a failed read is an empty read
    if (k == 0) break;
    const size_t room = kReplyBufferSize - reply.size();
    reply.insert(reply.end(), chunk, chunk + std::min(room, static_cast<size_t>(k)));
  }
  return reply;
}

}  // namespace firmsend
