// Windows: LPTn and the USB printer class interface as file handles with overlapped I/O (so every
// read and write has a time limit), and the COM ports of the system's serial device map.
#include <windows.h>
// Device setup after windows.h.
#include <setupapi.h>
#include <winioctl.h>

#include <algorithm>
#include <cctype>

#include "link/devices.h"
#include "platform/serial_port_list.h"

namespace vortek {

namespace {

// The USB printer class interface {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}.
const GUID kUsbPrintInterface = {
    0x28d78fad, 0x5a12, 0x11d1, {0xae, 0x5b, 0x00, 0x00, 0xf8, 0x03, 0xa8, 0xc2}};
const DWORD kIoctlUsbPrintGet1284Id =
    CTL_CODE(FILE_DEVICE_UNKNOWN, 13, METHOD_BUFFERED, FILE_ANY_ACCESS);

class HandleLink : public Link {
 public:
  explicit HandleLink(HANDLE h) : h_(h), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~HandleLink() override {
    close();
    if (event_) CloseHandle(event_);
  }

  bool write_all(std::string_view bytes, int idle_ms) override {
    size_t done = 0;
    while (done < bytes.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 65536));
      DWORD n = 0;
      if (!transfer(false, const_cast<char*>(bytes.data() + done), chunk, idle_ms, n) || n == 0) {
        return false;
      }
      done += n;
    }
    return true;
  }

  long read(char* buf, size_t n, int first_ms, int gap_ms) override {
    if (h_ == INVALID_HANDLE_VALUE || !readable()) return -1;
    size_t got = 0;
    int wait = first_ms;
    while (got < n) {
      DWORD k = 0;
      if (!transfer(true, buf + got, static_cast<DWORD>(n - got), wait, k)) {
        return got > 0 ? static_cast<long>(got) : -1;
      }
      if (k == 0) break;
      got += k;
      wait = gap_ms;
    }
    return static_cast<long>(got);
  }

  bool close() override {
    if (h_ == INVALID_HANDLE_VALUE) return true;
    const bool ok = CloseHandle(h_) != FALSE;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 protected:
  virtual bool readable() const { return true; }

 private:
  // One overlapped read or write; a transfer still pending after timeout_ms is cancelled and
  // counts what it moved. False when the device failed.
  bool transfer(bool reading, char* buf, DWORD n, int timeout_ms, DWORD& moved) {
    moved = 0;
    if (h_ == INVALID_HANDLE_VALUE || !event_) return false;
    OVERLAPPED ov{};
    ov.hEvent = event_;
    ResetEvent(event_);
    const BOOL started =
        reading ? ReadFile(h_, buf, n, nullptr, &ov) : WriteFile(h_, buf, n, nullptr, &ov);
    if (!started && GetLastError() != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(event_, static_cast<DWORD>(timeout_ms)) != WAIT_OBJECT_0) CancelIo(h_);
    if (!GetOverlappedResult(h_, &ov, &moved, TRUE)) {
      return GetLastError() == ERROR_OPERATION_ABORTED;
    }
    return true;
  }

  HANDLE h_;
  HANDLE event_;
};

class ParallelLink final : public HandleLink, public ParallelControl {
 public:
  ParallelLink(HANDLE h, bool unidirectional) : HandleLink(h), unidirectional_(unidirectional) {}
  // The parallel port driver does not tell its negotiated mode.
  int mode() override { return 2; }
  void set_unidirectional(bool on) override { unidirectional_ = on; }
  int line_status() override { return -1; }

 private:
  bool readable() const override { return !unidirectional_; }
  bool unidirectional_;
};

int open_result(DWORD err) {
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? -2 : 0;
}

HANDLE open_handle(const std::string& path, int& result) {
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  result = h == INVALID_HANDLE_VALUE ? open_result(GetLastError()) : 1;
  return h;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string device_id(const char* path) {
  const HANDLE h =
      CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  char buf[1024] = {};
  DWORD n = 0;
  const bool ok = DeviceIoControl(h, kIoctlUsbPrintGet1284Id, nullptr, 0, buf, sizeof buf, &n,
                                  nullptr) != FALSE;
  CloseHandle(h);
  if (!ok || n < 2) return {};
  return std::string(buf + 2, strnlen(buf + 2, n - 2));
}

}  // namespace

std::unique_ptr<Link> open_parallel_link(int number, bool unidirectional, int& result) {
  const HANDLE h = open_handle("\\\\.\\LPT" + std::to_string(number), result);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<ParallelLink>(h, unidirectional);
}

std::string find_usb_printer(std::string_view text) {
  const HDEVINFO set = SetupDiGetClassDevsA(&kUsbPrintInterface, nullptr, nullptr,
                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return {};
  const std::string wanted = lower(std::string(text));
  std::string found;
  SP_DEVICE_INTERFACE_DATA itf{};
  itf.cbSize = sizeof itf;
  for (DWORD i = 0;
       found.empty() && SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrintInterface, i, &itf);
       ++i) {
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailA(set, &itf, nullptr, 0, &size, nullptr);
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) continue;
    std::string storage(size, '\0');
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    if (!SetupDiGetDeviceInterfaceDetailA(set, &itf, detail, size, nullptr, nullptr)) continue;
    if (lower(device_id(detail->DevicePath)).find(wanted) != std::string::npos) {
      found = detail->DevicePath;
    }
  }
  SetupDiDestroyDeviceInfoList(set);
  return found;
}

std::unique_ptr<Link> open_usb_link(const std::string& device, int& result) {
  const HANDLE h = open_handle(device, result);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<HandleLink>(h);
}

std::vector<ComPort> list_com_ports(std::string_view) {
  // The USB CDC driver registers its ports as \Device\USBSERnnn in the serial device map.
  std::vector<ComPort> out;
  for (const auto& entry : platform::list_serial_ports()) {
    const std::string driver = lower(entry.driver);
    out.push_back({entry.name, driver.find("usbser") != std::string::npos});
  }
  return out;
}

}  // namespace vortek
