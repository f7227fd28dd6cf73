// A blocking TCP client connection with time limits, for programs that talk to devices over a
// network port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class TcpConnection {
 public:
  virtual ~TcpConnection() = default;
  // Sends all n bytes; false when the connection failed, or when the peer took nothing for the
  // idle limit of set_send_idle_limit.
  virtual bool send(const void* buf, size_t n) = 0;
  // A send gives up once the peer has taken nothing for idle_ms (0: waits as long as it takes, the
  // default). A connection whose send gave up this way must be dropped.
  virtual void set_send_idle_limit(int idle_ms) { (void)idle_ms; }
  // Waits up to timeout_ms for data and takes up to n bytes of it. Returns the count, 0 when the
  // time passed with nothing, -1 when the peer closed the connection or it failed.
  virtual long receive(void* buf, size_t n, int timeout_ms) = 0;
};

// Connects to host:port within timeout_ms. On failure returns nullptr and a readable reason in
// error.
std::unique_ptr<TcpConnection> tcp_connect(std::string_view host, uint16_t port, int timeout_ms,
                                           std::string& error);

}  // namespace platform
