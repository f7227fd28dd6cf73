// The printer's USB virtual serial port as a Link.
#pragma once

#include <memory>
#include <string>

#include "link.h"
#include "platform/serial_port.h"

namespace firmsend {

class SerialLink final : public Link {
 public:
  // Opens the port at 115200 baud, 8N1, no flow control, DTR and RTS off, reads returning after
  // 30 ms. On failure returns nullptr with one of the platform's open codes in error.
  static std::unique_ptr<SerialLink> open(const std::string& name, int& error);

  explicit SerialLink(std::unique_ptr<platform::SerialPort> port) : port_(std::move(port)) {}
  ~SerialLink() override;

  void purge() override;
  bool write(std::span<const uint8_t> frame) override;
  Bytes read() override;
  bool is_tcp() const override { return false; }

 private:
  std::unique_ptr<platform::SerialPort> port_;
};

}  // namespace firmsend
