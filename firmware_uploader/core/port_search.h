// Which serial ports FirmSend offers as the printer's USB port.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/serial_port_list.h"

namespace firmsend {

// The printer's USB driver registers its virtual ports under these names (Windows).
inline constexpr char kUsbDriverPort0[] = "\\Device\\thcdcacm0";
inline constexpr char kUsbDriverPort1[] = "\\Device\\thcdcacm1";

// `opens` opens and at once closes a port, telling whether it could be opened.
//
// With the Windows registry entries: COM1 to COM32 are tried in turn, and the one that opens and
// is the port registered as thcdcacm0 is offered. Elsewhere every listed port that opens is
// offered (device map entries, USB serial devices).
std::vector<std::string> find_usb_ports(const std::vector<platform::SerialPortEntry>& ports,
                                        const std::function<bool(const std::string&)>& opens);

// The search on this machine, with the platform's port list and serial open.
std::vector<std::string> find_usb_ports();

}  // namespace firmsend
