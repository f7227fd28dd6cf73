// The links and port lists that need the operating system: one implementation file per OS
// (devices_posix.cpp, devices_win32.cpp).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/link.h"

namespace vortek {

// LPTn (1..4). result as IniciaPorta: -2 no such port, 0 busy or refused.
std::unique_ptr<Link> open_parallel_link(int number, bool unidirectional, int& result);

// The USB printer class device that `text` finds in its IEEE 1284 device ID (case ignored):
// a path (or Windows interface name) to open, or "" when none.
std::string find_usb_printer(std::string_view text);

// Opens what find_usb_printer returned.
std::unique_ptr<Link> open_usb_link(const std::string& device, int& result);

struct ComPort {
  std::string name;  // "COMn"
  bool vortek_virtual = false;
};

// The serial ports that have COMn names, in port order, each marked when it is a Vortek printer's
// USB virtual serial port. usb_vendor_id: the maker's USB vendor ID (hexadecimal, "" unknown).
std::vector<ComPort> list_com_ports(std::string_view usb_vendor_id);

}  // namespace vortek
