#include "ComPort.h"

#include <algorithm>

namespace j74 {

namespace {
// The component's input buffer; what comes beyond it while nobody reads is dropped.
constexpr size_t kInBufferSize = 4096;
// A single character that cannot leave within this long (a line held by flow control) is a failure,
// not a hung host.
constexpr uint32_t kWriteTimeoutMs = 1000;
}  // namespace

ComPort::ComPort(PortOpener opener) : opener_(std::move(opener)) {}

void ComPort::set_com_number(int number) {
  if (number == com_number_) return;
  com_number_ = number;
  // Another port while open: move over to it, as the component always does.
  if (is_open()) {
    close();
    open();
  }
}

void ComPort::set_baud(uint32_t baud) {
  settings_.baud = baud;
  if (is_open()) apply_settings();
}

void ComPort::set_data_bits(int bits) {
  settings_.data_bits = bits;
  if (is_open()) apply_settings();
}

void ComPort::set_parity(platform::Parity parity) {
  settings_.parity = parity;
  if (is_open()) apply_settings();
}

void ComPort::set_stop_bits(platform::StopBits stop_bits) {
  settings_.stop_bits = stop_bits;
  if (is_open()) apply_settings();
}

bool ComPort::apply_settings() { return port_ && port_->set_settings(settings_); }

bool ComPort::open() {
  if (is_open()) return true;
  if (com_number_ <= 0 || !opener_) return false;
  int error = 0;
  port_ = opener_("COM" + std::to_string(com_number_), error);
  if (!port_) return false;
  platform::SerialTimeouts timeouts;
  // Reads return at once with what has come; the caller decides how long to wait.
  timeouts.read_interval = platform::SerialTimeouts::kMaxDword;
  timeouts.write_total_constant = kWriteTimeoutMs;
  if (!apply_settings() || !port_->set_timeouts(timeouts)) {
    port_.reset();
    return false;
  }
  // DTR and RTS up, as a freshly opened port has them; some scales draw power from them. Ports
  // without modem lines (adapters, pseudo-terminals) refuse this harmlessly.
  port_->set_modem_lines(true, true);
  in_.clear();
  in_pos_ = 0;
  return true;
}

bool ComPort::close() {
  const bool ok = port_ && port_->close();
  port_.reset();
  in_.clear();
  in_pos_ = 0;
  return ok;
}

void ComPort::flush_in_buffer() {
  in_.clear();
  in_pos_ = 0;
  if (port_) port_->purge();
}

bool ComPort::put_char(char c) { return port_ && port_->write(&c, 1) == 1; }

void ComPort::poll() {
  if (!port_) return;
  if (in_pos_ == in_.size()) {
    in_.clear();
    in_pos_ = 0;
  }
  size_t received = 0;
  char buf[256];
  while (in_.size() < kInBufferSize) {
    const long want = static_cast<long>(std::min(sizeof buf, kInBufferSize - in_.size()));
    const long n = port_->read(buf, static_cast<size_t>(want));
    if (n <= 0) break;
    in_.append(buf, static_cast<size_t>(n));
    received += static_cast<size_t>(n);
    if (n < want) break;
  }
  if (received > 0 && on_trigger_avail) on_trigger_avail(in_.size() - in_pos_);
}

char ComPort::get_char() { return char_ready() ? in_[in_pos_++] : '\0'; }

}  // namespace j74
