#include "link/tcp_link.h"

#include <chrono>
#include <string>

#include "platform/tcp_client.h"

namespace vortek {

namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

class TcpLink final : public Link {
 public:
  explicit TcpLink(std::unique_ptr<platform::TcpConnection> c) : conn_(std::move(c)) {}

  // The socket's own buffers take the bytes; a printer that stops reading is caught by the replies
  // the library waits for (pictures and logos are paced, so the buffers never hold much).
  bool write_all(std::string_view bytes, int) override {
    return conn_ && conn_->send(bytes.data(), bytes.size());
  }

  long read(char* buf, size_t n, int first_ms, int gap_ms) override {
    if (!conn_) return -1;
    size_t got = 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(first_ms);
    while (got < n) {
      const long k = conn_->receive(buf + got, n - got, remaining_ms(deadline));
      if (k < 0) return got > 0 ? static_cast<long>(got) : -1;
      if (k == 0) break;
      got += static_cast<size_t>(k);
      deadline = Clock::now() + std::chrono::milliseconds(gap_ms);
    }
    return static_cast<long>(got);
  }

  bool close() override {
    conn_.reset();
    return true;
  }

 private:
  std::unique_ptr<platform::TcpConnection> conn_;
};

}  // namespace

std::unique_ptr<Link> open_tcp_link(std::string_view address, int port) {
  std::string error;
  auto conn = platform::tcp_connect(address, static_cast<uint16_t>(port), kTcpConnectMs, error);
  if (!conn) return nullptr;
  return std::make_unique<TcpLink>(std::move(conn));
}

}  // namespace vortek
