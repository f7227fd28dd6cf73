// The port names IniciaPorta takes, parsed once into what they name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vortek {

struct PortName {
  enum class Kind { Com, Lpt, Usb, Tcp, Zigbee } kind;
  int number = 0;                // COMn, LPTn, and the coordinator's COMn of a Zigbee name
  std::string address;           // TCP: the dotted IPv4 text
  std::array<uint8_t, 3> mac{};  // Zigbee: the printer's short MAC, in the order written

  std::string com_name() const { return "COM" + std::to_string(number); }
};

// nullopt for a name none of the forms take (IniciaPorta's -3).
std::optional<PortName> parse_port_name(std::string_view name);

// A dotted IPv4 address: four decimal parts of 1 to 3 digits, each at most 255.
bool is_ipv4(std::string_view text);

}  // namespace vortek
