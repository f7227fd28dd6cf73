#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/socket_io.h"

namespace platform {

int wait_socket(SocketHandle s, bool for_write, int timeout_ms) {
  pollfd p{static_cast<int>(s), static_cast<short>(for_write ? POLLOUT : POLLIN), 0};
  int r;
  do {
    r = ::poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return r;
  if (p.revents & POLLNVAL) return -1;
  if (for_write && (p.revents & (POLLERR | POLLHUP))) return -1;
  return 1;
}

long socket_recv(SocketHandle s, char* buf, size_t n) {
  ssize_t r;
  do {
    r = ::recv(static_cast<int>(s), buf, n, 0);
  } while (r < 0 && errno == EINTR);
  return static_cast<long>(r);
}

long socket_send(SocketHandle s, const char* buf, size_t n) {
  ssize_t r;
  do {
    r = ::send(static_cast<int>(s), buf, n, MSG_NOSIGNAL);
  } while (r < 0 && errno == EINTR);
  return static_cast<long>(r);
}

bool socket_address(SocketHandle s, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  const int fd = static_cast<int>(s);
  if ((peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
            : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len)) != 0)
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
  ::shutdown(static_cast<int>(s), SHUT_RDWR);
  ::close(static_cast<int>(s));
}

}  // namespace platform
