// The IPv4 address operations the whole utility shares: the text check and the list of local
// addresses (IP Helper on Windows, getifaddrs elsewhere).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printer_utility::network {

// True when the text is not a usable IPv4 address: anything but four dot-separated decimal fields
// of at most 255, a first field beginning with "0", or a later non-zero field beginning with "0".
// Never fails, whatever the text.
bool ipInvalido(std::string_view text);

// The first IPv4 address of every local adapter, in the system's order. When the system cannot
// list them, the list holds the system's text for the error instead (which ipInvalido rejects).
std::vector<std::string> listarIPsLocais();

// The addresses to bind for a search: the local addresses that pass ipInvalido; when none passes
// but the list was not empty, the single address "0.0.0.0" (every local address); when the list is
// empty, none (nothing is searched).
std::vector<std::string> listenAddresses(const std::vector<std::string>& localAddresses);

}  // namespace printer_utility::network
