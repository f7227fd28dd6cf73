// Serial ports on termios, reproducing the Windows open errors and COMMTIMEOUTS rules.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/device_map.h"
#include "platform/serial_port.h"
#include "platform/serial_timing.h"

namespace platform {

namespace {

// The one place where errno becomes an open code, as Windows reports the same situations.
int open_error_from_errno(int err) {
  switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EIO:
      return kSerialNoPort;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return kSerialBadName;
    case EMFILE:
    case ENFILE:
      return kSerialTooManyFiles;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
    case EROFS:
    case ETXTBSY:
      return kSerialBusy;
    default:
      return kSerialNoPort;
  }
}

bool baud_constant(uint32_t baud, speed_t& out) {
  struct Rate {
    uint32_t baud;
    speed_t speed;
  };
  static constexpr Rate kRates[] = {
      {50, B50},           {75, B75},           {110, B110},         {134, B134},
      {150, B150},         {200, B200},         {300, B300},         {600, B600},
      {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
      {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
      {115200, B115200},   {230400, B230400},
#ifdef B460800
      {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
      {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
#endif
  };
  for (const auto& r : kRates) {
    if (r.baud == baud) {
      out = r.speed;
      return true;
    }
  }
  return false;
}

}  // namespace

bool apply_line_settings(termios& tio, const SerialSettings& s) {
  speed_t speed;
  if (!baud_constant(s.baud, speed) || s.data_bits < 5 || s.data_bits > 8) return false;
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
  tio.c_cflag |= kSizes[s.data_bits - 5];
  switch (s.parity) {
    case Parity::None:
      break;
    case Parity::Odd:
      tio.c_cflag |= PARENB | PARODD;
      break;
    case Parity::Even:
      tio.c_cflag |= PARENB;
      break;
    case Parity::Mark:
      tio.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case Parity::Space:
      tio.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      return false;
  }
  // termios has no one and a half stop bits; two is the nearest the line can do.
  if (s.stop_bits != StopBits::One) tio.c_cflag |= CSTOPB;
  return ::cfsetispeed(&tio, speed) == 0 && ::cfsetospeed(&tio, speed) == 0;
}

namespace {

using Clock = std::chrono::steady_clock;

uint64_t ms_since(Clock::time_point t) {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

int poll_timeout(long long wait_ms) {
  if (wait_ms < 0) return -1;
  return wait_ms > INT_MAX ? INT_MAX : static_cast<int>(wait_ms);
}

class PosixSerialPort final : public SerialPort {
 public:
  PosixSerialPort(int fd, int wake_read, int wake_write)
      : fd_(fd), wake_read_(wake_read), wake_write_(wake_write) {}
  ~PosixSerialPort() override {
    close();
    ::close(wake_read_);
    ::close(wake_write_);
  }

  bool set_settings(const SerialSettings& s) override {
    Use use(*this);
    if (!use) return false;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0 || !apply_line_settings(tio, s)) return false;
    if (::tcsetattr(fd_, TCSANOW, &tio) == 0) return true;
    // A pseudo-terminal carries no character framing: the kernel keeps 8 bits without parity and
    // the C library reports that as EINVAL. Accept it when everything else was taken.
    termios now{};
    if (errno != EINVAL || ::tcgetattr(fd_, &now) != 0) return false;
    constexpr tcflag_t kFraming = CSIZE | PARENB | PARODD | CMSPAR;
    return (now.c_cflag & ~kFraming) == (tio.c_cflag & ~kFraming) &&
           ::cfgetospeed(&now) == ::cfgetospeed(&tio);
  }

  bool set_timeouts(const SerialTimeouts& t) override {
    std::lock_guard lock(mu_);
    if (closed_) return false;
    timeouts_ = t;
    return true;
  }

  bool set_flow_control(FlowControl f) override {
    Use use(*this);
    if (!use) return false;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return false;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (f == FlowControl::RtsCts) tio.c_cflag |= CRTSCTS;
    if (f == FlowControl::XonXoff) tio.c_iflag |= IXON | IXOFF;
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return false;
    if (f == FlowControl::DtrDsr) {
      // A device without modem lines (a pseudo-terminal) refuses this; it has no DSR to wait for.
      int dtr = TIOCM_DTR;
      ::ioctl(fd_, TIOCMBIS, &dtr);
    }
    std::lock_guard lock(mu_);
    dsr_flow_ = f == FlowControl::DtrDsr;
    return true;
  }

  bool set_modem_lines(bool dtr, bool rts) override {
    Use use(*this);
    if (!use) return false;
    int set = 0, clear = 0;
    (dtr ? set : clear) |= TIOCM_DTR;
    (rts ? set : clear) |= TIOCM_RTS;
    if (set && ::ioctl(fd_, TIOCMBIS, &set) != 0) return false;
    if (clear && ::ioctl(fd_, TIOCMBIC, &clear) != 0) return false;
    return true;
  }

  bool purge() override {
    Use use(*this);
    return use && ::tcflush(fd_, TCIOFLUSH) == 0;
  }

  long read(void* buf, size_t n) override {
    Use use(*this);
    if (!use) return -1;
    const SerialTimeouts t = use.timeouts;
    auto* out = static_cast<unsigned char*>(buf);
    const auto start = Clock::now();
    auto last_byte = start;
    size_t got = 0;
    for (;;) {
      // Take whatever is there first: a read never waits for bytes already buffered.
      while (got < n) {
        const ssize_t r = ::read(fd_, out + got, n - got);
        if (r > 0) {
          got += static_cast<size_t>(r);
          last_byte = Clock::now();
          continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return -1;  // end of file (hang-up) or a device error
      }
      const long long wait = read_wait_ms(t, n, got, ms_since(start), ms_since(last_byte));
      if (wait == 0) return static_cast<long>(got);
      const int ready = wait_for(POLLIN, poll_timeout(wait));
      if (ready < 0) return -1;
    }
  }

  long write(const void* buf, size_t n) override {
    Use use(*this);
    if (!use) return -1;
    const SerialTimeouts t = use.timeouts;
    const auto* in = static_cast<const unsigned char*>(buf);
    const auto start = Clock::now();
    size_t done = 0;
    for (;;) {
      while (done < n && dsr_ready(use.dsr_flow)) {
        const ssize_t r = ::write(fd_, in + done, n - done);
        if (r > 0) {
          done += static_cast<size_t>(r);
          continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return -1;
      }
      const long long wait = write_wait_ms(t, n, done, ms_since(start));
      if (wait == 0) return static_cast<long>(done);
      // The kernel does not report DSR changes through poll: look again every few milliseconds.
      const long long slice = dsr_ready(use.dsr_flow) ? wait : (wait < 0 || wait > 10 ? 10 : wait);
      if (wait_for(POLLOUT, poll_timeout(slice)) < 0) return -1;
    }
  }

  long bytes_available() override {
    Use use(*this);
    if (!use) return -1;
    int count = 0;
    return ::ioctl(fd_, FIONREAD, &count) == 0 ? count : -1;
  }

  bool close() override {
    std::unique_lock lock(mu_);
    if (closed_) return false;
    closed_ = true;
    // Wake a read or write that waits, and let it leave before the descriptor goes, so that no
    // call ever touches a descriptor number the system may already have handed out again.
    const char wake = 1;
    [[maybe_unused]] ssize_t w = ::write(wake_write_, &wake, 1);
    idle_.wait(lock, [this] { return in_use_ == 0; });
    // Exclusive mode stays on the terminal while anyone else holds it open; clear it so the next
    // open is not refused.
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  // Marks one call in progress, so close() waits for it; false once the port is closed.
  struct Use {
    explicit Use(PosixSerialPort& p) : port(p) {
      std::lock_guard lock(p.mu_);
      ok = !p.closed_;
      if (ok) {
        ++p.in_use_;
        timeouts = p.timeouts_;
        dsr_flow = p.dsr_flow_;
      }
    }
    ~Use() {
      if (!ok) return;
      std::lock_guard lock(port.mu_);
      if (--port.in_use_ == 0) port.idle_.notify_all();
    }
    explicit operator bool() const { return ok; }
    PosixSerialPort& port;
    bool ok = false;
    SerialTimeouts timeouts;
    bool dsr_flow = false;
  };

  // With DTR/DSR flow control, output waits while DSR is low; a device that cannot report its
  // modem lines is always ready.
  bool dsr_ready(bool dsr_flow) const {
    if (!dsr_flow) return true;
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) return true;
    return (lines & TIOCM_DSR) != 0;
  }

  // Waits for the port to become ready for `events`; 0 when ready or timed out, -1 when the port
  // failed, hung up or is being closed.
  int wait_for(short events, int timeout_ms) {
    pollfd fds[2] = {{fd_, events, 0}, {wake_read_, POLLIN, 0}};
    for (;;) {
      const int r = ::poll(fds, 2, timeout_ms);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return -1;
      if (fds[1].revents) return -1;
      // A hang-up with data still waiting is read first; the read then sees the end.
      if (fds[0].revents & (POLLERR | POLLNVAL)) return -1;
      if ((fds[0].revents & POLLHUP) && !(fds[0].revents & events)) return -1;
      return 0;
    }
  }

  int fd_;
  const int wake_read_;
  const int wake_write_;
  std::mutex mu_;
  std::condition_variable idle_;
  int in_use_ = 0;
  bool closed_ = false;
  bool dsr_flow_ = false;
  SerialTimeouts timeouts_;
};

// A fresh port behaves as a Windows one does: raw bytes, no echo, no line editing, no signals,
// receiver on and modem control lines ignored for opening.
bool make_raw(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return false;
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  // With VMIN 0 an empty non-blocking read returns 0 like an end of file; with 1 it reports
  // EAGAIN, so that 0 keeps meaning hang-up.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

std::unique_ptr<SerialPort> open_serial_port(std::string_view name, int& error) {
  error = kSerialOk;
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    error = kSerialBadName;
    return nullptr;
  }
  const std::string path = device_path(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = open_error_from_errno(errno);
    return nullptr;
  }
  auto fail = [&](int code) {
    ::close(fd);
    error = code;
    return nullptr;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd)) return fail(kSerialNoPort);
  // The advisory lock keeps out other openers that honour it, root and this process included;
  // TIOCEXCL keeps out everyone else but root.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(open_error_from_errno(errno));
  if (::ioctl(fd, TIOCEXCL) != 0) return fail(open_error_from_errno(errno));
  if (!make_raw(fd)) {
    const int err = errno;
    ::ioctl(fd, TIOCNXCL);
    return fail(open_error_from_errno(err));
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int err = errno;
    ::ioctl(fd, TIOCNXCL);
    return fail(open_error_from_errno(err));
  }
  return std::make_unique<PosixSerialPort>(fd, wake[0], wake[1]);
}

}  // namespace platform
