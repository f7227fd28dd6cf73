#include "transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace vortek_sim {

namespace {

std::atomic<int> g_rate{0};
constexpr std::chrono::milliseconds kSerialGiveUp{1000};

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Time the link takes to carry n bytes at the current rate, waited in slices so a stop is seen.
void pace(size_t n, std::stop_token& stop) {
  const int rate = g_rate.load();
  if (rate <= 0 || n == 0) return;
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::microseconds(static_cast<int64_t>(n) * 1000000 / rate);
  while (!stop.stop_requested() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Writes b, paced to the link's rate. A serial line loses what its host does not read: with
// give_up set, bytes the other side has not taken within that time are dropped. A TCP peer's
// bytes are never dropped. False when the link failed.
bool write_all(int fd, const Bytes& b, std::stop_token& stop,
               std::optional<std::chrono::milliseconds> give_up = std::nullopt) {
  size_t done = 0;
  auto stalled_since = std::chrono::steady_clock::now();
  while (done < b.size() && !stop.stop_requested()) {
    const int rate = g_rate.load();
    const size_t chunk = rate > 0 ? std::max<size_t>(1, static_cast<size_t>(rate) / 20) : b.size();
    const ssize_t k = ::write(fd, b.data() + done, std::min(chunk, b.size() - done));
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && errno == EAGAIN) {
      if (give_up && std::chrono::steady_clock::now() - stalled_since > *give_up) return true;
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, 20);
      continue;
    }
    if (k <= 0) return false;
    done += static_cast<size_t>(k);
    stalled_since = std::chrono::steady_clock::now();
    pace(static_cast<size_t>(k), stop);
  }
  return true;
}

// Waits for input in short slices so a stop request is seen; the bytes read, empty on a stop,
// nullopt when the peer hung up or the read failed.
std::optional<Bytes> read_some(int fd, std::stop_token& stop) {
  while (!stop.stop_requested()) {
    pollfd pfd{fd, POLLIN, 0};
    const int rc = ::poll(&pfd, 1, 20);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) return std::nullopt;
    if (rc == 0) continue;
    // A slow link takes the bytes in small portions, each after its time on the wire.
    const int rate = g_rate.load();
    uint8_t buf[8192];
    const size_t want =
        rate > 0 ? std::clamp<size_t>(static_cast<size_t>(rate) / 20, 1, sizeof buf) : sizeof buf;
    const ssize_t k = ::read(fd, buf, want);
    if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (k <= 0) return std::nullopt;
    pace(static_cast<size_t>(k), stop);
    return Bytes(buf, buf + k);
  }
  return Bytes{};
}

}  // namespace

void set_link_rate(int bytes_per_second) { g_rate = std::max(0, bytes_per_second); }

std::optional<ZigbeeAddress> parse_zigbee_mac(std::string_view text) {
  ZigbeeAddress a{};
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    unsigned v = 0;
    for (char c : text.substr(static_cast<size_t>(i) * 3, 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      v = v * 16 +
          static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                    ? c - '0'
                                    : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    a[static_cast<size_t>(i)] = static_cast<uint8_t>(v);
  }
  return a;
}

Bytes ZigbeeFramer::unwrap(const uint8_t* data, size_t size) {
  pending_.insert(pending_.end(), data, data + size);
  Bytes payload;
  size_t at = 0;
  while (at < pending_.size()) {
    if (pending_[at] != 0x7E) {
      ++at;  // noise between frames
      continue;
    }
    if (pending_.size() - at < 6) break;
    const size_t len = pending_[at + 4] | (pending_[at + 5] << 8);
    if (len == 0 || len > 1024) {
      ++at;
      continue;
    }
    if (pending_.size() - at < 7 + len) break;
    unsigned sum = 0;
    for (size_t i = at + 1; i < at + 6 + len; ++i) sum += pending_[i];
    const bool ours = std::equal(address_.begin(), address_.end(), pending_.begin() + at + 1);
    if (ours && pending_[at + 6 + len] == static_cast<uint8_t>(0xFF - (sum & 0xFF)))
      payload.insert(payload.end(), pending_.begin() + at + 6, pending_.begin() + at + 6 + len);
    at += 7 + len;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
  return payload;
}

Bytes ZigbeeFramer::wrap(const Bytes& payload) const {
  Bytes out;
  for (size_t at = 0; at < payload.size(); at += 1024) {
    const size_t len = std::min<size_t>(1024, payload.size() - at);
    const size_t start = out.size();
    out.push_back(0x7E);
    out.insert(out.end(), address_.begin(), address_.end());
    out.push_back(static_cast<uint8_t>(len));
    out.push_back(static_cast<uint8_t>(len >> 8));
    out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(at),
               payload.begin() + static_cast<std::ptrdiff_t>(at + len));
    unsigned sum = 0;
    for (size_t i = start + 1; i < out.size(); ++i) sum += out[i];
    out.push_back(static_cast<uint8_t>(0xFF - (sum & 0xFF)));
  }
  return out;
}

PtyLink::PtyLink(Printer& printer, std::optional<ZigbeeAddress> zigbee) : printer_(printer) {
  if (zigbee) zigbee_.emplace(*zigbee);
  if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) fail("openpty");
  for (int fd : {master_, slave_}) {
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
      ::cfmakeraw(&tio);
      ::tcsetattr(fd, TCSANOW, &tio);
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  device_ = ::ttyname(slave_);
  thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
}

PtyLink::~PtyLink() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  ::close(slave_);
  ::close(master_);
  if (!link_.empty()) {
    std::error_code ec;
    std::filesystem::remove(link_, ec);
  }
}

void PtyLink::link(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // Only a link of an earlier run is replaced; a real file or device stays as it is.
  const auto status = std::filesystem::symlink_status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_symlink(status))
    throw std::runtime_error(path.string() + " exists and is not a symbolic link");
  std::filesystem::remove(path, ec);
  std::filesystem::create_symlink(device_, path);
  link_ = path;
}

void PtyLink::serve(std::stop_token stop) {
  while (!stop.stop_requested()) {
    auto bytes = read_some(master_, stop);
    if (!bytes) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (zigbee_) {
      const Bytes payload = zigbee_->unwrap(bytes->data(), bytes->size());
      const Bytes replies = printer_.feed(payload.data(), payload.size());
      if (!replies.empty()) write_all(master_, zigbee_->wrap(replies), stop, kSerialGiveUp);
    } else {
      write_all(master_, printer_.feed(bytes->data(), bytes->size()), stop, kSerialGiveUp);
    }
  }
}

TcpLink::TcpLink(Printer& printer, uint16_t port) : printer_(printer) {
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

TcpLink::~TcpLink() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

void TcpLink::serve(std::stop_token stop) {
  while (!stop.stop_requested()) {
    pollfd pfd{listener_, POLLIN, 0};
    if (::poll(&pfd, 1, 20) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    for (;;) {
      auto bytes = read_some(fd, stop);
      if (!bytes || stop.stop_requested()) break;
      if (!write_all(fd, printer_.feed(bytes->data(), bytes->size()), stop)) break;
    }
    ::close(fd);
  }
}

}  // namespace vortek_sim
