#include "port_search.h"

#include <algorithm>

#include "platform/serial_port.h"

namespace firmsend {

std::vector<std::string> find_usb_ports(const std::vector<platform::SerialPortEntry>& ports,
                                        const std::function<bool(const std::string&)>& opens) {
  std::vector<std::string> found;
  const bool registry = std::any_of(ports.begin(), ports.end(), [](const auto& p) {
    return p.driver.rfind("\\Device\\", 0) == 0;
  });
  if (registry) {
    auto usb0 = std::find_if(ports.begin(), ports.end(),
                             [](const auto& p) { return p.driver == kUsbDriverPort0; });
    for (int n = 1; n <= 32; ++n) {
      const std::string name = "COM" + std::to_string(n);
      if (!opens(name)) continue;
      if (usb0 != ports.end() && usb0->name == name) found.push_back(name);
    }
    return found;
  }
  for (const auto& p : ports) {
    if (opens(p.name)) found.push_back(p.name);
  }
  return found;
}

std::vector<std::string> find_usb_ports() {
  return find_usb_ports(platform::list_serial_ports(), [](const std::string& name) {
    int error = 0;
    return platform::open_serial_port(name, error) != nullptr;
  });
}

}  // namespace firmsend
