#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>

#include "platform/socket_io.h"

namespace platform {

int wait_socket(SocketHandle s, bool for_write, int timeout_ms) {
  WSAPOLLFD p{static_cast<SOCKET>(s), static_cast<SHORT>(for_write ? POLLOUT : POLLRDNORM), 0};
  const int r = WSAPoll(&p, 1, timeout_ms);
  if (r <= 0) return r < 0 ? -1 : 0;
  if (p.revents & POLLNVAL) return -1;
  if (for_write && (p.revents & (POLLERR | POLLHUP))) return -1;
  return 1;
}

long socket_recv(SocketHandle s, char* buf, size_t n) {
  return ::recv(static_cast<SOCKET>(s), buf, static_cast<int>(n), 0);
}

long socket_send(SocketHandle s, const char* buf, size_t n) {
  return ::send(static_cast<SOCKET>(s), buf, static_cast<int>(n), 0);
}

bool socket_address(SocketHandle s, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  int len = sizeof addr;
  const SOCKET sock = static_cast<SOCKET>(s);
  if ((peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
            : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len)) != 0)
    return false;
  char host[NI_MAXHOST], serv[NI_MAXSERV];
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return false;
  ip = host;
  port = std::atoi(serv);
  return true;
}

void close_socket(SocketHandle s) {
  ::shutdown(static_cast<SOCKET>(s), SD_BOTH);
  ::closesocket(static_cast<SOCKET>(s));
}

}  // namespace platform
