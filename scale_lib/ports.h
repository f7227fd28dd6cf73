// Open ports behind the handle values that AttachScale gives to hosts. A value is never handed
// out twice, so a stale value can never reach a port opened later.
#pragma once

#include <memory>

#include "platform/serial_port.h"

namespace weighlib {

// Opens COM<port> with the framing codes (stop bits 0 one, 1 one and a half, 2 two; parity 0
// none, 1 odd, 2 even, 3 mark, 4 space) and the reading time-outs every reader relies on: a read
// of n bytes returns after n bytes or 300 + n ms. First closes what *handle still holds.
// Returns 0, or -2 to -5 (open), -6 (settings), -7 (time-outs), -106 (no variable).
int attach_scale(void** handle, int port, int baud, int data_bits, int stop_bits, int parity);

// Closes the port of *handle and empties the variable; true when a port was closed.
bool dettach_scale(void** handle);

// The port behind a handle value, or null.
std::shared_ptr<platform::SerialPort> port_of(void* handle);

}  // namespace weighlib
