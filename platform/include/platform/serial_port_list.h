// The serial ports this machine has, for programs that offer the user a port to choose.
//
// Windows: the values of HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, each a driver's device
// name ("\Device\Serial0") with the port it registered ("COM1").
// Elsewhere: the device map entries (COMn, see device_map.h), then the USB serial devices under
// /dev/serial/by-id, then /dev/ttyACM* devices none of those already names; each device once.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct SerialPortEntry {
  std::string name;    // what open_serial_port takes: "COM5", "/dev/serial/by-id/usb-..."
  std::string driver;  // Windows: the SERIALCOMM value name; elsewhere "map" or "usb"
};

std::vector<SerialPortEntry> list_serial_ports();

}  // namespace platform
