// Links with ws2_32.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#include "platform/tcp_client.h"
#include "win32_text.h"

namespace platform {

namespace {

class WinTcpConnection final : public TcpConnection {
 public:
  explicit WinTcpConnection(SOCKET s) : s_(s) {}
  ~WinTcpConnection() override { closesocket(s_); }

  bool send(const void* buf, size_t n) override {
    auto p = static_cast<const char*>(buf);
    while (n > 0) {
      const int k = ::send(s_, p, static_cast<int>(n), 0);
      if (k <= 0) return false;
      p += k;
      n -= static_cast<size_t>(k);
    }
    return true;
  }

  void set_send_idle_limit(int idle_ms) override {
    const DWORD ms = idle_ms > 0 ? static_cast<DWORD>(idle_ms) : 0;
    ::setsockopt(s_, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
  }

  long receive(void* buf, size_t n, int timeout_ms) override {
    WSAPOLLFD pfd{s_, POLLRDNORM, 0};
    const int rc = WSAPoll(&pfd, 1, timeout_ms);
    if (rc < 0) return -1;
    if (rc == 0) return 0;
    const int k = ::recv(s_, static_cast<char*>(buf), static_cast<int>(n), 0);
    return k > 0 ? k : -1;
  }

 private:
  SOCKET s_;
};

}  // namespace

std::unique_ptr<TcpConnection> tcp_connect(std::string_view host, uint16_t port, int timeout_ms,
                                           std::string& error) {
  static std::once_flag started;
  std::call_once(started, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string h(host);
  const std::string service = std::to_string(port);
  if (const int rc = getaddrinfo(h.c_str(), service.c_str(), &hints, &list); rc != 0) {
    error = win32::system_error_text(static_cast<DWORD>(rc));
    return nullptr;
  }
  SOCKET s = INVALID_SOCKET;
  int last = 0;
  for (const addrinfo* ai = list; ai && s == INVALID_SOCKET; ai = ai->ai_next) {
    s = socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
    if (s == INVALID_SOCKET) {
      last = WSAGetLastError();
      continue;
    }
    u_long nonblocking = 1;
    ioctlsocket(s, FIONBIO, &nonblocking);
    int rc = connect(s, ai->ai_addr, static_cast<int>(ai->ai_addrlen));
    if (rc == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
      WSAPOLLFD pfd{s, POLLWRNORM, 0};
      rc = WSAPoll(&pfd, 1, timeout_ms);
      if (rc == 0) {
        last = WSAETIMEDOUT;
        rc = SOCKET_ERROR;
      } else if (rc > 0) {
        int err = 0;
        int len = sizeof err;
        getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len);
        last = err;
        rc = err ? SOCKET_ERROR : 0;
      } else {
        last = WSAGetLastError();
        rc = SOCKET_ERROR;
      }
    } else if (rc == SOCKET_ERROR) {
      last = WSAGetLastError();
    }
    if (rc == SOCKET_ERROR) {
      closesocket(s);
      s = INVALID_SOCKET;
      continue;
    }
    nonblocking = 0;
    ioctlsocket(s, FIONBIO, &nonblocking);
    const BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  }
  freeaddrinfo(list);
  if (s == INVALID_SOCKET) {
    error = win32::system_error_text(static_cast<DWORD>(last));
    return nullptr;
  }
  return std::make_unique<WinTcpConnection>(s);
}

}  // namespace platform
