// Blocking I/O on a connected TCP socket that a server library hands over, with the waits done
// by poll so that every read and write has a time limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using SocketHandle = std::uintptr_t;  // an int elsewhere than Windows, a SOCKET there

// 1 when the socket can be read (or written), 0 when the time passed, -1 on error.
int wait_socket(SocketHandle s, bool for_write, int timeout_ms);

// Count received, 0 when the peer closed, -1 on error.
long socket_recv(SocketHandle s, char* buf, size_t n);

// Count sent, -1 on error; a closed peer never raises a signal.
long socket_send(SocketHandle s, const char* buf, size_t n);

// Numeric address and port of the peer (peer = true) or of this end.
bool socket_address(SocketHandle s, bool peer, std::string& ip, int& port);

// Shuts both directions down and closes.
void close_socket(SocketHandle s);

}  // namespace platform
