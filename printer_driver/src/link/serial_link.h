// COM ports through the platform's serial port (device map elsewhere than Windows).
#pragma once

#include <memory>
#include <string_view>

#include "link/link.h"
#include "platform/serial_port.h"

namespace vortek {

// True for the rates ConfiguraTaxaSerial takes.
bool serial_rate_valid(int baud);

// Opens "COMn" with the given settings. On failure returns nullptr and IniciaPorta's result in
// result: -2 no such port, 0 a port that exists but cannot be used.
std::unique_ptr<Link> open_serial_link(std::string_view com, const SerialConfig& config,
                                       int& result);

}  // namespace vortek
