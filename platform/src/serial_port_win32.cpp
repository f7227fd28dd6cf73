// Serial ports on the Win32 communications API. The driver applies COMMTIMEOUTS itself; the handle
// is overlapped only so that close() can end a read or write that another thread is waiting in.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/device_map.h"
#include "platform/serial_port.h"

namespace platform {

namespace {

// The one place where a system error becomes an open code; codes without a meaning of their own
// count as a missing port, as on the other systems.
int open_error_from_win32(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
      return kSerialNoPort;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return kSerialBadName;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kSerialTooManyFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return kSerialBusy;
    default:
      return kSerialNoPort;
  }
}

class Event {
 public:
  Event() : h_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() {
    if (h_) CloseHandle(h_);
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HANDLE h_;
};

class Win32SerialPort final : public SerialPort {
 public:
  explicit Win32SerialPort(HANDLE h) : h_(h) {}
  ~Win32SerialPort() override { close(); }

  bool valid() const { return closing_ && read_done_ && write_done_; }

  bool set_settings(const SerialSettings& s) override {
    if (s.data_bits < 5 || s.data_bits > 8) return false;
    Use use(*this);
    if (!use) return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h_, &dcb)) return false;
    static constexpr BYTE kParity[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
    static constexpr BYTE kStop[] = {ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS};
    const int p = static_cast<int>(s.parity);
    const int sb = static_cast<int>(s.stop_bits);
    if (p < 0 || p > 4 || sb < 0 || sb > 2) return false;
    dcb.BaudRate = s.baud;
    dcb.ByteSize = static_cast<BYTE>(s.data_bits);
    dcb.Parity = kParity[p];
    dcb.StopBits = kStop[sb];
    dcb.fBinary = TRUE;
    dcb.fParity = s.parity != Parity::None;
    return SetCommState(h_, &dcb) != FALSE;
  }

  bool set_timeouts(const SerialTimeouts& t) override {
    Use use(*this);
    if (!use) return false;
    COMMTIMEOUTS ct{};
    ct.ReadIntervalTimeout = t.read_interval;
    ct.ReadTotalTimeoutMultiplier = t.read_total_multiplier;
    ct.ReadTotalTimeoutConstant = t.read_total_constant;
    ct.WriteTotalTimeoutMultiplier = t.write_total_multiplier;
    ct.WriteTotalTimeoutConstant = t.write_total_constant;
    if (!SetCommTimeouts(h_, &ct)) return false;
    std::lock_guard lock(mu_);
    timeouts_ = t;
    return true;
  }

  bool set_flow_control(FlowControl f) override {
    Use use(*this);
    if (!use) return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h_, &dcb)) return false;
    const bool hardware = f == FlowControl::RtsCts, software = f == FlowControl::XonXoff;
    const bool dsr = f == FlowControl::DtrDsr;
    if (!hardware && !software && !dsr && f != FlowControl::None) return false;
    dcb.fOutxCtsFlow = hardware;
    dcb.fOutxDsrFlow = dsr;
    dcb.fDsrSensitivity = FALSE;
    // DTR is left as the caller set it, except when entering or leaving its handshake.
    if (dsr) {
      dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
    } else if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE) {
      dcb.fDtrControl = DTR_CONTROL_ENABLE;
    }
    dcb.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutX = software;
    dcb.fInX = software;
    if (software) {
      dcb.XonChar = 0x11;
      dcb.XoffChar = 0x13;
    }
    return SetCommState(h_, &dcb) != FALSE;
  }

  bool set_modem_lines(bool dtr, bool rts) override {
    Use use(*this);
    if (!use) return false;
    return EscapeCommFunction(h_, dtr ? SETDTR : CLRDTR) &&
           EscapeCommFunction(h_, rts ? SETRTS : CLRRTS);
  }

  bool purge() override {
    Use use(*this);
    if (!use) return false;
    return PurgeComm(h_, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR) != FALSE;
  }

  long read(void* buf, size_t n) override {
    Use use(*this);
    if (!use) return -1;
    const SerialTimeouts& t = use.timeouts;
    if (t.read_interval == SerialTimeouts::kMaxDword && t.read_total_multiplier == 0 &&
        t.read_total_constant == 0) {
      // Return at once with what is buffered. Asked for no more than that, the driver never
      // waits, while some (Wine's) wait for ever on an empty line in this mode.
      const long avail = buffered();
      if (avail <= 0) return avail;
      n = std::min(n, static_cast<size_t>(avail));
    }
    return transfer(false, buf, n);
  }

  long write(const void* buf, size_t n) override {
    Use use(*this);
    if (!use) return -1;
    return transfer(true, const_cast<void*>(buf), n);
  }

  long bytes_available() override {
    Use use(*this);
    if (!use) return -1;
    return buffered();
  }

  bool close() override {
    std::unique_lock lock(mu_);
    if (closed_) return false;
    closed_ = true;
    // Wake a read or write that waits, and let it leave before the handle goes, so that no call
    // ever uses a handle value the system may already have handed out again. A woken call leaves
    // within milliseconds; one that has not after the grace period belongs to a thread the system
    // has ended (a process exiting ends every other thread first) and will never leave.
    SetEvent(closing_.get());
    idle_.wait_for(lock, std::chrono::seconds(2), [this] { return in_use_ == 0; });
    const bool ok = CloseHandle(h_) != FALSE;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  // Marks one call in progress, so close() waits for it; false once the port is closed.
  struct Use {
    explicit Use(Win32SerialPort& p) : port(p) {
      std::lock_guard lock(p.mu_);
      ok = !p.closed_;
      if (ok) {
        ++p.in_use_;
        timeouts = p.timeouts_;
      }
    }
    ~Use() {
      if (!ok) return;
      std::lock_guard lock(port.mu_);
      if (--port.in_use_ == 0) port.idle_.notify_all();
    }
    explicit operator bool() const { return ok; }
    Win32SerialPort& port;
    bool ok = false;
    SerialTimeouts timeouts;
  };

  long buffered() {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(h_, &errors, &stat)) return -1;
    return static_cast<long>(stat.cbInQue);
  }

  // One overlapped ReadFile or WriteFile, waited for unless close() comes first.
  long transfer(bool writing, void* buf, size_t n) {
    if (n == 0) return 0;
    const DWORD len = n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(n);
    const Event& done = writing ? write_done_ : read_done_;
    OVERLAPPED ov{};
    ov.hEvent = done.get();
    ResetEvent(ov.hEvent);
    DWORD count = 0;
    const BOOL started =
        writing ? WriteFile(h_, buf, len, nullptr, &ov) : ReadFile(h_, buf, len, nullptr, &ov);
    if (!started && GetLastError() != ERROR_IO_PENDING) return -1;
    const HANDLE waits[2] = {ov.hEvent, closing_.get()};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
      CancelIoEx(h_, &ov);
      GetOverlappedResult(h_, &ov, &count, TRUE);
      return -1;
    }
    // A time-out ends the transfer with what came; some drivers (Wine's) report it as a failure.
    if (!GetOverlappedResult(h_, &ov, &count, FALSE) && GetLastError() != ERROR_TIMEOUT &&
        GetLastError() != ERROR_SEM_TIMEOUT)
      return -1;
    return static_cast<long>(count);
  }

  HANDLE h_;
  Event closing_;
  Event read_done_;
  Event write_done_;
  std::mutex mu_;
  std::condition_variable idle_;
  int in_use_ = 0;
  bool closed_ = false;
  SerialTimeouts timeouts_;
};

}  // namespace

std::unique_ptr<SerialPort> open_serial_port(std::string_view name, int& error) {
  error = kSerialOk;
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    error = kSerialBadName;
    return nullptr;
  }
  const std::string path = device_path(name);
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = open_error_from_win32(GetLastError());
    return nullptr;
  }
  // A file or pipe opened by path is not a port: the communications calls fail on it.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (GetFileType(h) != FILE_TYPE_CHAR || !GetCommState(h, &dcb)) {
    CloseHandle(h);
    error = kSerialNoPort;
    return nullptr;
  }
  auto port = std::make_unique<Win32SerialPort>(h);
  if (!port->valid()) {
    error = kSerialTooManyFiles;
    return nullptr;
  }
  return port;
}

}  // namespace platform
