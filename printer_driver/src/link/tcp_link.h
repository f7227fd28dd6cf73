// The printer's network port: bytes as they are over one TCP connection.
#pragma once

#include <memory>
#include <string_view>

#include "link/link.h"

namespace vortek {

constexpr int kTcpConnectMs = 3000;

// Connects within kTcpConnectMs. nullptr when the printer did not take the connection.
std::unique_ptr<Link> open_tcp_link(std::string_view address, int port);

}  // namespace vortek
