// The COMMTIMEOUTS arithmetic of serial reads and writes, apart from any I/O so that it is tested
// on its own and shared by the back ends that have to reproduce it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/serial_port.h"

namespace platform {

// How long a read of `requested` bytes may still wait for more input, in milliseconds: -1 means
// without limit, 0 means return now with what came. `since_start` is the time since the read
// began, `since_last_byte` the time since the latest byte came (only looked at once got > 0).
long long read_wait_ms(const SerialTimeouts& t, size_t requested, size_t got, uint64_t since_start,
                       uint64_t since_last_byte);

// The same for a write of `requested` bytes.
long long write_wait_ms(const SerialTimeouts& t, size_t requested, size_t done,
                        uint64_t since_start);

}  // namespace platform
