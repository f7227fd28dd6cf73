#include "kl500_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kl500sim {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

bool write_all(int fd, const Bytes& b) {
  size_t done = 0;
  while (done < b.size()) {
    const ssize_t k = ::write(fd, b.data() + done, b.size() - done);
    if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (k <= 0) return false;
    done += static_cast<size_t>(k);
  }
  return true;
}

// Waits for input on fd in short slices so a stop request is seen; returns the bytes read, or
// nullopt when fd hung up or failed.
std::optional<Bytes> read_some(int fd, std::stop_token& stop) {
  while (!stop.stop_requested()) {
    pollfd pfd{fd, POLLIN, 0};
    const int rc = ::poll(&pfd, 1, 20);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) return std::nullopt;
    if (rc == 0) continue;
    uint8_t buf[4096];
    const ssize_t k = ::read(fd, buf, sizeof buf);
    if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (k <= 0) return std::nullopt;
    return Bytes(buf, buf + k);
  }
  return Bytes{};
}

void send_actions(int fd, const std::vector<Action>& actions, std::stop_token& stop) {
  for (const auto& a : actions) {
    for (int waited = 0; waited < a.delay_ms && !stop.stop_requested(); waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (stop.stop_requested() || !write_all(fd, a.bytes)) return;
  }
}

}  // namespace

PtyPrinter::PtyPrinter(Printer& printer) : printer_(printer) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) fail("posix_openpt");
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fail("grantpt");
  device_ = ::ptsname(master_);
  slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) fail("open " + device_);
  termios t{};
  ::tcgetattr(slave_, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(slave_, TCSANOW, &t);
  thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
}

PtyPrinter::~PtyPrinter() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  ::close(slave_);
  ::close(master_);
}

void PtyPrinter::serve(std::stop_token stop) {
  while (!stop.stop_requested()) {
    auto bytes = read_some(master_, stop);
    if (!bytes) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    send_actions(master_, printer_.feed(*bytes), stop);
  }
}

TcpPrinter::TcpPrinter(Printer& printer, uint16_t port) : printer_(printer) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) fail("socket");
  const int one = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fail("bind");
  if (::listen(listener_, 4) != 0) fail("listen");
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
}

TcpPrinter::~TcpPrinter() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

void TcpPrinter::serve(std::stop_token stop) {
  // One host at a time, as the printer's port serves one.
  while (!stop.stop_requested()) {
    pollfd pfd{listener_, POLLIN, 0};
    if (::poll(&pfd, 1, 20) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    for (;;) {
      auto bytes = read_some(fd, stop);
      if (!bytes || stop.stop_requested()) break;
      send_actions(fd, printer_.feed(*bytes), stop);
    }
    ::close(fd);
  }
}

}  // namespace kl500sim
