#include "server/http_connection.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <string_view>

#include "platform/socket_io.h"

namespace tavrino {
namespace {

// Longer lines are passed on untouched so the library answers them itself (414); a form body
// may be as long.
constexpr size_t kMaxMendedLine = 1 << 20;
// Lines above this lose their query to request_target(); well below the library's own limit,
// which counts the method, the version and the line break as well.
constexpr size_t kLibraryLineLimit = 4096;

// The query kept aside for the request this thread is serving: a connection's requests are read
// and handled on one thread, one after another.
thread_local std::optional<std::string> t_kept_query;

class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(socket_t sock, int read_ms, int write_ms)
      : sock_(sock), read_ms_(read_ms), write_ms_(write_ms) {}

  bool is_readable() const override {
    return off_ < buf_.size() ||
           platform::wait_socket(static_cast<platform::SocketHandle>(sock_), false, read_ms_) > 0;
  }
  bool is_writable() const override {
    return platform::wait_socket(static_cast<platform::SocketHandle>(sock_), true, write_ms_) > 0;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (off_ == buf_.size()) {
      const ssize_t n = fill();
      if (n <= 0) return n;
    }
    const size_t n = std::min(size, buf_.size() - off_);
    std::memcpy(ptr, buf_.data() + off_, n);
    off_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return platform::socket_send(static_cast<platform::SocketHandle>(sock_), ptr, size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    platform::socket_address(static_cast<platform::SocketHandle>(sock_), true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    platform::socket_address(static_cast<platform::SocketHandle>(sock_), false, ip, port);
  }
  socket_t socket() const override { return sock_; }

  bool has_buffered() const { return off_ < buf_.size(); }

  // Reads the next request line ahead of the library and puts it back mended.
  void mend_next_line() {
    std::string line;
    for (;;) {
      if (off_ == buf_.size() && fill() <= 0) break;
      const auto nl = std::find(buf_.begin() + static_cast<std::ptrdiff_t>(off_), buf_.end(), '\n');
      const auto end = nl == buf_.end() ? buf_.end() : nl + 1;
      line.append(buf_.begin() + static_cast<std::ptrdiff_t>(off_), end);
      off_ = static_cast<size_t>(end - buf_.begin());
      if (nl != buf_.end() || line.size() > kMaxMendedLine) break;
    }
    t_kept_query.reset();
    if (line.size() <= kMaxMendedLine) {
      line = mend_request_line(line);
      t_kept_query = set_aside_long_query(line, kLibraryLineLimit);
    }
    buf_ = line + buf_.substr(off_);
    off_ = 0;
  }

 private:
  ssize_t fill() {
    const auto handle = static_cast<platform::SocketHandle>(sock_);
    if (platform::wait_socket(handle, false, read_ms_) <= 0) return -1;
    char chunk[4096];
    const long n = platform::socket_recv(handle, chunk, sizeof chunk);
    if (n <= 0) return n;
    buf_.assign(chunk, static_cast<size_t>(n));
    off_ = 0;
    return n;
  }

  socket_t sock_;
  int read_ms_;
  int write_ms_;
  std::string buf_;
  size_t off_ = 0;
};

bool library_knows_method(std::string_view method) {
  for (const char* m :
       {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"}) {
    if (method == m) return true;
  }
  return false;
}

bool is_method_token(std::string_view method) {
  if (method.empty()) return false;
  for (const char c : method) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
      return false;
  }
  return true;
}

}  // namespace

std::string mend_request_line(const std::string& line) {
  const auto method_end = line.find(' ');
  const auto version_start = line.rfind(' ');
  if (method_end == std::string::npos || version_start <= method_end) return line;
  const std::string_view method(line.data(), method_end);
  if (!library_knows_method(method) && is_method_token(method))
    return mend_request_line("OPTIONS" + line.substr(method_end));
  const auto query = line.find('?', method_end + 1);
  if (query == std::string::npos || query >= version_start) return line;
  std::string out = line.substr(0, query + 1);
  for (size_t i = query + 1; i < version_start; ++i) {
    if (line[i] == '?') {
      out += "%3F";
    } else {
      out.push_back(line[i]);
    }
  }
  out += line.substr(version_start);
  return out;
}

std::optional<std::string> set_aside_long_query(std::string& line, size_t limit) {
  if (line.size() <= limit) return std::nullopt;
  const auto method_end = line.find(' ');
  const auto version_start = line.rfind(' ');
  if (method_end == std::string::npos || version_start <= method_end) return std::nullopt;
  const auto query = line.find('?', method_end + 1);
  if (query == std::string::npos || query >= version_start) return std::nullopt;
  std::string kept = line.substr(query + 1, version_start - query - 1);
  line.erase(query + 1, version_start - query - 1);
  return kept;
}

std::string request_target(const httplib::Request& req) {
  return t_kept_query ? req.target + *t_kept_query : req.target;
}

bool AgentHttpServer::process_and_close_socket(socket_t sock) {
  const int read_ms = static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
  const int write_ms = static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
  ConnectionStream strm(sock, read_ms, write_ms);
  const auto handle = static_cast<platform::SocketHandle>(sock);

  // Wait for the next request of a kept-alive connection, looking now and then whether the
  // server is stopping.
  auto next_request = [&] {
    if (strm.has_buffered()) return true;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return false;
      const int r =
          platform::wait_socket(handle, false, static_cast<int>(std::min<long>(left, 100)));
      if (r != 0) return r > 0;
    }
    return false;
  };

  bool ret = false;
  for (size_t count = keep_alive_max_count_; count > 0 && next_request(); --count) {
    strm.mend_next_line();
    bool connection_closed = false;
    ret = process_request(strm, count == 1, connection_closed, nullptr);
    if (!ret || connection_closed) break;
  }
  platform::close_socket(handle);
  return ret;
}

}  // namespace tavrino
