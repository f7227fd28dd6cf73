// Linux: parallel ports through lp (status ioctls) and ppdev (modes), USB printers through usblp,
// and USB virtual serial ports recognised in sysfs or by a marker file in the device map.
#include <fcntl.h>
#include <linux/lp.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "link/devices.h"
#include "platform/device_map.h"
#include "platform/serial_port_list.h"

namespace fs = std::filesystem;

namespace vortek {

namespace {

using Clock = std::chrono::steady_clock;

int ms_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

int open_result(int err) { return err == ENOENT || err == ENODEV || err == ENXIO ? -2 : 0; }

// A character device written and read directly (lp, usblp; in tests a pseudo-terminal).
class DeviceLink : public Link {
 public:
  explicit DeviceLink(int fd) : fd_(fd) {}
  ~DeviceLink() override { close(); }

  bool write_all(std::string_view bytes, int idle_ms) override {
    if (fd_ < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t k = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (k > 0) {
        done += static_cast<size_t>(k);
        continue;
      }
      if (k < 0 && errno == EINTR) continue;
      if (k < 0 && errno != EAGAIN) return false;
      pollfd p{fd_, POLLOUT, 0};
      const int r = ::poll(&p, 1, idle_ms);
      if (r <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    }
    return true;
  }

  long read(char* buf, size_t n, int first_ms, int gap_ms) override {
    if (fd_ < 0 || !readable()) return -1;
    size_t got = 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(first_ms);
    while (got < n) {
      const ssize_t k = ::read(fd_, buf + got, n - got);
      if (k > 0) {
        got += static_cast<size_t>(k);
        deadline = Clock::now() + std::chrono::milliseconds(gap_ms);
        continue;
      }
      if (k < 0 && errno == EINTR) continue;
      if (k == 0 || (k < 0 && errno != EAGAIN)) {
        // usblp answers 0 while the printer has nothing to say; anything else is a failure.
        if (k < 0) return got > 0 ? static_cast<long>(got) : -1;
      }
      const int wait = ms_left(deadline);
      if (wait == 0) break;
      pollfd p{fd_, POLLIN, 0};
      const int r = ::poll(&p, 1, std::min(wait, 20));
      if (r < 0 && errno != EINTR) return -1;
      if (r > 0 && (p.revents & (POLLERR | POLLNVAL))) return -1;
    }
    return static_cast<long>(got);
  }

  bool close() override {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 protected:
  virtual bool readable() const { return true; }
  int fd_;
};

class ParallelLink final : public DeviceLink, public ParallelControl {
 public:
  ParallelLink(int fd, int number, bool unidirectional)
      : DeviceLink(fd), number_(number), unidirectional_(unidirectional) {}

  int mode() override {
    // ppdev reports what the port's hardware can do.
    const std::string dev = "/dev/parport" + std::to_string(number_ - 1);
    const int fd = ::open(dev.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return 2;
    unsigned int modes = 0;
    const bool ok = ::ioctl(fd, PPGETMODES, &modes) == 0;
    ::close(fd);
    return ok && (modes & PARPORT_MODE_EPP) ? 1 : 2;
  }

  void set_unidirectional(bool on) override { unidirectional_ = on; }

  int line_status() override {
    int status = 0;
    if (fd_ < 0 || ::ioctl(fd_, LPGETSTATUS, &status) != 0) return -1;
    return status;
  }

 private:
  bool readable() const override { return !unidirectional_; }
  int number_;
  bool unidirectional_;
};

// Raw bytes on a terminal (a device-map entry pointing at one): no echo, no translation.
void make_raw_if_terminal(int fd) {
  termios tio{};
  if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) return;
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  ::tcsetattr(fd, TCSANOW, &tio);
}

int open_device(const std::string& path, int& result) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) {
    result = open_result(errno);
    return -1;
  }
  make_raw_if_terminal(fd);
  result = 1;
  return fd;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The IEEE 1284 device ID a usblp device reports: two length bytes (big-endian, counting
// themselves) and the text.
std::string device_id(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  char buf[1024] = {};
  const bool ok = ::ioctl(fd, _IOC(_IOC_READ, 'P', 1, sizeof buf), buf) >= 0;
  ::close(fd);
  if (!ok) return {};
  size_t n = static_cast<uint8_t>(buf[0]) << 8 | static_cast<uint8_t>(buf[1]);
  n = std::clamp<size_t>(n, 2, sizeof buf) - 2;
  return std::string(buf + 2, strnlen(buf + 2, n));
}

std::string read_line(const fs::path& p) {
  std::ifstream in(p);
  std::string s;
  std::getline(in, s);
  return s;
}

// The USB vendor ID of the device behind a tty, from sysfs; "" when not a USB device.
std::string usb_vendor_of(const std::string& device) {
  std::error_code ec;
  const std::string tty = fs::canonical(device, ec).filename().string();
  if (ec) return {};
  fs::path at = fs::canonical("/sys/class/tty/" + tty + "/device", ec);
  for (; !ec && !at.empty() && at != at.root_path(); at = at.parent_path()) {
    if (fs::exists(at / "idVendor", ec)) return lower(read_line(at / "idVendor"));
  }
  return {};
}

}  // namespace

std::unique_ptr<Link> open_parallel_link(int number, bool unidirectional, int& result) {
  const int fd = open_device(platform::device_path("LPT" + std::to_string(number)), result);
  if (fd < 0) return nullptr;
  return std::make_unique<ParallelLink>(fd, number, unidirectional);
}

std::string find_usb_printer(std::string_view text) {
  // A device-map entry "usb" names the printer outright.
  std::error_code ec;
  const fs::path entry = platform::device_map_folder() / "usb";
  if (fs::exists(entry, ec)) return entry.string();
  const std::string wanted = lower(std::string(text));
  for (int i = 0; i < 16; ++i) {
    const std::string dev = "/dev/usb/lp" + std::to_string(i);
    if (!fs::exists(dev, ec)) continue;
    if (lower(device_id(dev)).find(wanted) != std::string::npos) return dev;
  }
  return {};
}

std::unique_ptr<Link> open_usb_link(const std::string& device, int& result) {
  const int fd = open_device(device, result);
  if (fd < 0) return nullptr;
  return std::make_unique<DeviceLink>(fd);
}

std::vector<ComPort> list_com_ports(std::string_view usb_vendor_id) {
  std::vector<ComPort> out;
  const std::string vendor = lower(std::string(usb_vendor_id));
  for (const auto& entry : platform::list_serial_ports()) {
    if (!platform::parse_dos_device(entry.name)) continue;
    const std::string path = platform::device_path(entry.name);
    std::error_code ec;
    // Tests (and a machine without sysfs) mark a port with an empty file "comN.vortek".
    bool marked = fs::exists(path + ".vortek", ec);
    if (!marked && !vendor.empty()) marked = usb_vendor_of(path) == vendor;
    out.push_back({entry.name, marked});
  }
  return out;
}

}  // namespace vortek
