// One open connection to the printer, whatever carries it: a serial port, a parallel port, the USB
// printer class, TCP or a Zigbee coordinator. The command layer only writes and reads bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vortek {

class Link {
 public:
  virtual ~Link() = default;

  // Writes every byte, giving up once the link has taken nothing for idle_ms. False when the link
  // failed, the time passed, or the link is closed.
  virtual bool write_all(std::string_view bytes, int idle_ms) = 0;

  // Reads up to n bytes: waits up to first_ms for the first, then up to gap_ms for each next one,
  // and returns at once when n have come. Returns the count (0: nothing came), -1 when the link
  // failed or is closed, or cannot read (a unidirectional parallel port).
  virtual long read(char* buf, size_t n, int first_ms, int gap_ms) = 0;

  // Releases the connection; every later call fails. False when the system reported a failure.
  virtual bool close() = 0;
};

// Serial settings the library keeps for COM and Zigbee links.
struct SerialConfig {
  int baud = 9600;
  int flow = 1;  // 0 none, 1 CTS/RTS, 2 DTR/DSR, 3 XON/XOFF
};

// A link whose line settings can change while it is open.
class SerialControl {
 public:
  virtual ~SerialControl() = default;
  virtual bool apply(const SerialConfig& config) = 0;
};

// A parallel-port link: status lines and the port's transfer modes.
class ParallelControl {
 public:
  virtual ~ParallelControl() = default;
  // 1 EPP, 2 Nibble (or the port cannot tell).
  virtual int mode() = 0;
  virtual void set_unidirectional(bool on) = 0;
  // The port's status lines (the lp status byte), or -1 when the port does not offer them.
  virtual int line_status() = 0;
};

}  // namespace vortek
