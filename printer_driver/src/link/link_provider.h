// Opens links by name and lists ports: the system's (SystemLinks) in the library, a recording one
// in tests of the command layer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/devices.h"
#include "link/link.h"
#include "link/port_name.h"

namespace vortek {

struct LinkOptions {
  SerialConfig serial;
  int tcp_port = 9100;
  bool unidirectional = false;
  std::string usb_device;  // what find_usb returned
};

class LinkProvider {
 public:
  virtual ~LinkProvider() = default;
  // result as IniciaPorta: 1 open, 0 unusable, -2 no such port.
  virtual std::unique_ptr<Link> open(const PortName& port, const LinkOptions& options,
                                     int& result) = 0;
  virtual std::string find_usb(std::string_view text) = 0;
  virtual std::vector<ComPort> com_ports() = 0;
};

class SystemLinks final : public LinkProvider {
 public:
  std::unique_ptr<Link> open(const PortName& port, const LinkOptions& options,
                             int& result) override;
  std::string find_usb(std::string_view text) override;
  std::vector<ComPort> com_ports() override;
};

}  // namespace vortek
