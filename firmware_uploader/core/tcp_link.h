// The printer's Ethernet port as a Link.
#pragma once

#include <memory>

#include "link.h"
#include "platform/tcp_client.h"

namespace firmsend {

class TcpLink final : public Link {
 public:
  // A read waits at most read_limit_ms for the printer; silence past that is an empty read.
  TcpLink(std::unique_ptr<platform::TcpConnection> connection, int read_limit_ms)
      : connection_(std::move(connection)), read_limit_ms_(read_limit_ms) {}

  void purge() override {}
  bool write(std::span<const uint8_t> frame) override;
  Bytes read() override;
  bool is_tcp() const override { return true; }

 private:
  std::unique_ptr<platform::TcpConnection> connection_;
  int read_limit_ms_;
};

}  // namespace firmsend
