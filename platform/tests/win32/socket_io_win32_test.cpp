// Timed socket I/O on Winsock, over a loopback connection.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/socket_io.h"

namespace {

class SocketIoWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    started_ = true;
    const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(listener, INVALID_SOCKET);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    port_ = ntohs(addr.sin_port);
    client_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_EQ(::connect(client_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    server_ = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
    ASSERT_NE(server_, INVALID_SOCKET);
  }
  void TearDown() override {
    if (client_ != INVALID_SOCKET) ::closesocket(client_);
    if (server_ != INVALID_SOCKET) ::closesocket(server_);
    if (started_) WSACleanup();
  }
  platform::SocketHandle server() const { return static_cast<platform::SocketHandle>(server_); }

  bool started_ = false;
  int port_ = 0;
  SOCKET client_ = INVALID_SOCKET;
  SOCKET server_ = INVALID_SOCKET;
};

TEST_F(SocketIoWin32, WaitsReadsAndWrites) {
  EXPECT_EQ(platform::wait_socket(server(), false, 50), 0) << "nothing was sent yet";
  EXPECT_EQ(platform::wait_socket(server(), true, 5000), 1);

  ASSERT_EQ(::send(client_, "GET /", 5, 0), 5);
  ASSERT_EQ(platform::wait_socket(server(), false, 10000), 1);
  char buf[16] = {};
  EXPECT_EQ(platform::socket_recv(server(), buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf, 5), "GET /");

  EXPECT_EQ(platform::socket_send(server(), "OK", 2), 2);
  ASSERT_EQ(::recv(client_, buf, sizeof buf, 0), 2);
  EXPECT_EQ(std::string(buf, 2), "OK");
}

TEST_F(SocketIoWin32, AddressesOfBothEnds) {
  std::string ip;
  int port = 0;
  ASSERT_TRUE(platform::socket_address(server(), false, ip, port));
  EXPECT_EQ(ip, "127.0.0.1");
  EXPECT_EQ(port, port_);
  ASSERT_TRUE(platform::socket_address(server(), true, ip, port));
  EXPECT_EQ(ip, "127.0.0.1");
  EXPECT_NE(port, port_);
  EXPECT_GT(port, 0);
}

TEST_F(SocketIoWin32, ClosingEndsThePeersReads) {
  platform::close_socket(server());
  server_ = INVALID_SOCKET;
  char buf[4];
  EXPECT_EQ(::recv(client_, buf, sizeof buf, 0), 0);
}

TEST_F(SocketIoWin32, APeerThatLeftReadsAsClosed) {
  ::closesocket(client_);
  client_ = INVALID_SOCKET;
  ASSERT_EQ(platform::wait_socket(server(), false, 10000), 1);
  char buf[4];
  EXPECT_EQ(platform::socket_recv(server(), buf, sizeof buf), 0);
}

}  // namespace
