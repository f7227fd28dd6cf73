#include "link/link_provider.h"

#include <fstream>

#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "link/zigbee_link.h"
#include "platform/install_dir.h"

namespace vortek {

namespace {

// The maker's USB vendor ID, from "UsbVendorId=" in VortekPrinters.ini beside the host program
// (our documents do not give it); "" when not set.
std::string usb_vendor_setting() {
  std::ifstream in(platform::executable_folder() / "VortekPrinters.ini");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("UsbVendorId=", 0) == 0) return line.substr(12);
  }
  return {};
}

}  // namespace

std::unique_ptr<Link> SystemLinks::open(const PortName& port, const LinkOptions& options,
                                        int& result) {
  switch (port.kind) {
    case PortName::Kind::Com:
      return open_serial_link(port.com_name(), options.serial, result);
    case PortName::Kind::Lpt:
      return open_parallel_link(port.number, options.unidirectional, result);
    case PortName::Kind::Usb:
      if (options.usb_device.empty()) {
        result = -2;
        return nullptr;
      }
      return open_usb_link(options.usb_device, result);
    case PortName::Kind::Tcp: {
      auto link = open_tcp_link(port.address, options.tcp_port);
      result = link ? 1 : 0;
      return link;
    }
    case PortName::Kind::Zigbee: {
      auto serial = open_serial_link(port.com_name(), options.serial, result);
      if (!serial) return nullptr;
      return make_zigbee_link(std::move(serial), port.mac);
    }
  }
  result = -3;
  return nullptr;
}

std::string SystemLinks::find_usb(std::string_view text) { return find_usb_printer(text); }

std::vector<ComPort> SystemLinks::com_ports() { return list_com_ports(usb_vendor_setting()); }

}  // namespace vortek
