// Serial ports with the Windows rules: a port is opened by its DOS name (COMn, through the device
// map elsewhere than Windows), exclusively, and reads and writes follow COMMTIMEOUTS.
//
// Time-out rules (milliseconds), as Windows applies them to a read of n bytes:
//  - total = read_total_multiplier * n + read_total_constant; the read returns when n bytes have
//    come or the total has passed, with whatever came (possibly nothing: a count of 0, not an
//    error).
//  - read_interval > 0: the read also returns when that long passes between two bytes, once at
//    least one byte has come.
//  - read_interval == MAXDWORD with both totals 0: the read returns at once with what is buffered.
//  - all zero: the read waits until n bytes have come.
// Writes: total = write_total_multiplier * n + write_total_constant (0 and 0: no limit).
//
// Errors are the negative Windows codes the system reports: see SerialError.
//
// Threads: one thread reads and writes a port at a time; close() may come from any other thread
// while a read or write waits, which then returns -1 promptly. Once close() has returned the device
// is released (another open may take it) and every further call on the object fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

enum class Parity : int { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits : int { One = 0, OneAndHalf = 1, Two = 2 };
// DtrDsr: output waits while DSR is low and DTR signals that input can be taken. Termios has no
// such mode: elsewhere than Windows DTR is raised and writes wait for DSR where the device reports
// its modem lines (a pseudo-terminal does not, and is written at once).
enum class FlowControl : int { None = 0, RtsCts = 1, XonXoff = 2, DtrDsr = 3 };

enum SerialError : int {
  kSerialOk = 0,
  kSerialNoPort = -2,        // ERROR_FILE_NOT_FOUND: no such port
  kSerialBadName = -3,       // ERROR_PATH_NOT_FOUND: invalid name or path
  kSerialTooManyFiles = -4,  // ERROR_TOO_MANY_OPEN_FILES
  kSerialBusy = -5,          // ERROR_ACCESS_DENIED: in use elsewhere, or no permission
  kSerialSettings = -6,      // reading or writing the line settings failed
  kSerialTimeouts = -7,      // reading or writing the time-outs failed
};

struct SerialSettings {
  uint32_t baud = 9600;
  int data_bits = 8;  // 5 to 8
  Parity parity = Parity::None;
  StopBits stop_bits = StopBits::One;
};

struct SerialTimeouts {
  static constexpr uint32_t kMaxDword = 0xFFFFFFFFu;
  uint32_t read_interval = 0;
  uint32_t read_total_multiplier = 0;
  uint32_t read_total_constant = 0;
  uint32_t write_total_multiplier = 0;
  uint32_t write_total_constant = 0;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Line settings; other settings (flow control, modem lines) stay as the port has them.
  virtual bool set_settings(const SerialSettings& s) = 0;
  virtual bool set_timeouts(const SerialTimeouts& t) = 0;

  // Output and input flow control. A port that cannot change it reports false.
  virtual bool set_flow_control(FlowControl f) {
    (void)f;
    return false;
  }

  // Sets or clears the DTR and RTS lines.
  virtual bool set_modem_lines(bool dtr, bool rts) = 0;

  // Discards whatever waits in the input and output buffers.
  virtual bool purge() = 0;

  // Returns the count read (0 when the time-out passed with nothing), or -1 when the port failed
  // (device gone, port closed).
  virtual long read(void* buf, size_t n) = 0;

  // Returns the count written (short when the write time-out passed), or -1 on failure.
  virtual long write(const void* buf, size_t n) = 0;

  // Bytes waiting in the input buffer, or -1 on failure.
  virtual long bytes_available() = 0;

  // Releases the device; see the note on threads above. Closing twice is harmless. Returns false
  // when the system reported a failure while closing, or when the port was already closed.
  virtual bool close() = 0;
};

// Opens a port by name ("COM3", "\\.\COM12", or a device path) for exclusive use. On failure
// returns nullptr and sets error to one of the open codes (-2, -3, -4, -5).
std::unique_ptr<SerialPort> open_serial_port(std::string_view name, int& error);

}  // namespace platform
