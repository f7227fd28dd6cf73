// The library's serial port component: line settings as properties, open and close, an input
// buffer the data-available handler takes characters from one at a time, and single-character
// output. Settings made while the port is open apply at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/serial_port.h"

namespace j74 {

// Opens a port by name ("COM1"); nullptr and an error code on failure.
using PortOpener =
    std::function<std::unique_ptr<platform::SerialPort>(const std::string& name, int& error)>;

// The operating system's ports.
PortOpener system_port_opener();

class ComPort {
 public:
  explicit ComPort(PortOpener opener);

  // Defaults: no port (0), 9600 baud, 8 data bits, no parity, 1 stop bit.
  void set_com_number(int number);
  void set_baud(uint32_t baud);
  void set_data_bits(int bits);
  void set_parity(platform::Parity parity);
  void set_stop_bits(platform::StopBits stop_bits);

  int com_number() const { return com_number_; }
  const platform::SerialSettings& settings() const { return settings_; }

  // Opens the port named by the port number; false when that fails (or no port is named).
  bool open();
  // Releases the port; false when the system reported a failure (the port is released anyway).
  bool close();
  bool is_open() const { return port_ != nullptr; }

  // Empties the input: what the driver holds and what this component has taken but not handed on.
  void flush_in_buffer();
  bool put_char(char c);

  // Takes what the driver has received and, when anything came, raises the data-available event.
  void poll();
  bool char_ready() const { return in_pos_ < in_.size(); }
  char get_char();

  // Data-available event: the count of characters ready.
  std::function<void(size_t)> on_trigger_avail;

 private:
  bool apply_settings();

  PortOpener opener_;
  std::unique_ptr<platform::SerialPort> port_;
  int com_number_ = 0;
  platform::SerialSettings settings_{};
  std::string in_;
  size_t in_pos_ = 0;
};

}  // namespace j74
