#include "tcp_link.h"

namespace firmsend {

bool TcpLink::write(std::span<const uint8_t> frame) {
  return connection_->send(frame.data(), frame.size());
}

Bytes TcpLink::read() {
  Bytes reply(100);
  const long k = connection_->receive(reply.data(), reply.size(), read_limit_ms_);
  reply.resize(k > 0 ? static_cast<size_t>(k) : 0);
  return reply;
}

}  // namespace firmsend
