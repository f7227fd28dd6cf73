// The real links against tiny peers: a pseudo-terminal behind COMn, LPTn and the USB device-map
// entry, a Zigbee coordinator's frames on a pseudo-terminal, and a loopback TCP listener.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "core/printer.h"
#include "link/link_provider.h"
#include "link/zigbee_link.h"

namespace fs = std::filesystem;
using namespace vortek;

namespace {

// The far end of a pseudo-terminal: reads what the library wrote, writes what it should read.
struct Pty {
  int master = -1, slave = -1;
  Pty() {
    termios raw{};
    ::cfmakeraw(&raw);
    ::openpty(&master, &slave, nullptr, &raw, nullptr);
  }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
  std::string name() const { return ::ttyname(slave); }
  // Reads until `n` bytes came or five seconds passed.
  std::string take(size_t n) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < n && std::chrono::steady_clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t k = ::read(master, buf, std::min(sizeof buf, n - got.size()));
      if (k > 0) got.append(buf, static_cast<size_t>(k));
    }
    return got;
  }
  void give(const std::string& s) {
    ASSERT_EQ(::write(master, s.data(), s.size()), ssize_t(s.size()));
  }
};

class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("vortek-links-" + std::to_string(rd()));
    fs::create_directories(dir_);
    ::setenv("TAVRINO_DEVICES", dir_.c_str(), 1);
  }
  void TearDown() override {
    printer_.close();
    ::unsetenv("TAVRINO_DEVICES");
    fs::remove_all(dir_);
  }
  void link(const std::string& entry, const Pty& pty) {
    fs::create_symlink(pty.name(), dir_ / entry);
  }

  fs::path dir_;
  Printer printer_{std::make_unique<SystemLinks>()};
};

const std::string kProductQuery = "\x1D\xF9\x50";

// A listening socket on a free loopback port; -1 when none could be made.
int loopback_listener(int& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (listener >= 0) ::close(listener);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return listener;
}

// Each device-map kind: the product query goes out and the answer comes back.
TEST_F(Links, ProductCodeOverEveryDeviceMapKind) {
  for (const char* port : {"COM3", "LPT2", "USB"}) {
    SCOPED_TRACE(port);
    Pty pty;
    const std::string entry = std::string(port) == "USB" ? "usb" : [&] {
      std::string e = port;
      for (auto& c : e) c = static_cast<char>(std::tolower(c));
      return e;
    }();
    link(entry, pty);
    ASSERT_EQ(printer_.open(port), 1);
    std::thread printer([&] {
      if (pty.take(3) == kProductQuery) pty.give("VT-5600LX ");
    });
    char code[11] = {};
    EXPECT_EQ(printer_.product_code(code, 11), 1);
    printer.join();
    EXPECT_STREQ(code, "VT-5600LX ");
    EXPECT_EQ(printer_.close(), 1);
    fs::remove(dir_ / entry);
  }
  EXPECT_EQ(printer_.open("COM200"), -2);  // no entry and no /dev/ttyS199
}

TEST_F(Links, UnidirectionalParallelPortDoesNotRead) {
  Pty pty;
  link("lpt1", pty);
  ASSERT_EQ(printer_.force_unidirectional(1), 1);
  ASSERT_EQ(printer_.open("LPT1"), 1);
  EXPECT_EQ(printer_.parallel_mode(), 2);
  pty.give("x");
  char buf[4];
  EXPECT_EQ(printer_.receive_raw(buf, 4), 0);
  EXPECT_EQ(printer_.send_raw("abc"), 1);
  EXPECT_EQ(pty.take(3), "abc");
  ASSERT_EQ(printer_.force_unidirectional(0), 1);
  EXPECT_EQ(printer_.receive_raw(buf, 4), 1);
}

TEST_F(Links, SilentSerialPrinterFailsWithinTheLimit) {
  Pty pty;
  link("com5", pty);
  ASSERT_EQ(printer_.open("COM5"), 1);
  const auto start = std::chrono::steady_clock::now();
  unsigned char status[4];
  EXPECT_EQ(printer_.extended_status(status), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST_F(Links, ZigbeeFramesBothWays) {
  Pty pty;
  link("com6", pty);
  ASSERT_EQ(printer_.open("ZIGBEE://COM6/0A:0B:0C"), 1);
  const ZigbeeAddress printer{0x0A, 0x0B, 0x0C};
  std::thread coordinator([&] {
    if (pty.take(10) != zigbee_frames(printer, kProductQuery)) return;
    // Another printer's answer first, then ours split over two frames.
    pty.give(zigbee_frames({1, 1, 1}, "WRONGWRONG") + zigbee_frames(printer, "VT-73") +
             zigbee_frames(printer, "00 LX"));
  });
  char code[10];
  EXPECT_EQ(printer_.product_code(code, 10), 1);
  coordinator.join();
  EXPECT_EQ(std::string(code, 10), "VT-7300 LX");
}

TEST_F(Links, TcpToALoopbackPeer) {
  int port = 0;
  const int listener = loopback_listener(port);
  ASSERT_GE(listener, 0);
  std::thread peer([&] {
    const int c = ::accept(listener, nullptr, nullptr);
    char buf[3];
    if (::recv(c, buf, 3, MSG_WAITALL) == 3 && std::string(buf, 3) == kProductQuery) {
      ::send(c, "407735220 ", 10, 0);
    }
    ::recv(c, buf, 1, 0);  // until the library closes
    ::close(c);
  });
  ASSERT_EQ(printer_.set_tcp_port(port), 1);
  ASSERT_EQ(printer_.open("127.0.0.1"), 1);
  char code[10];
  EXPECT_EQ(printer_.product_code(code, 10), 1);
  EXPECT_EQ(std::string(code, 10), "407735220 ");
  EXPECT_EQ(printer_.close(), 1);
  peer.join();
  ::close(listener);
  // Nobody listening any more: the port exists as an address but takes no connection.
  EXPECT_EQ(printer_.open("127.0.0.1"), 0);
}

// A printer that accepts the connection but stops reading: once the socket's buffers are full
// the write gives up after the idle limit instead of holding the caller.
TEST_F(Links, TcpPrinterThatStopsReadingFailsWithinTheLimit) {
  int port = 0;
  const int listener = loopback_listener(port);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(printer_.set_tcp_port(port), 1);
  ASSERT_EQ(printer_.open("127.0.0.1"), 1);
  const int peer = ::accept(listener, nullptr, nullptr);  // and never reads
  const auto file = dir_ / "big.prn";
  std::ofstream(file, std::ios::binary) << std::string(64 << 20, 'x');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(printer_.print_file(file.string()), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  ::close(peer);
  ::close(listener);
}

TEST_F(Links, VirtualSerialPortsMarkedInTheDeviceMap) {
  Pty a, b;
  link("com2", a);
  link("com8", b);
  std::ofstream(dir_ / "com8.vortek").put('\n');
  char list[1000];
  ASSERT_EQ(printer_.found_serial_virtual(list, 1), 1);
  EXPECT_STREQ(list, "COM2\r\nCOM8\r\n");
  ASSERT_EQ(printer_.found_serial_virtual(list, 0), 1);
  EXPECT_STREQ(list, "COM8\r\n");
  std::thread printer([&] {
    if (b.take(3) == kProductQuery) b.give("VT-7300 LX");
  });
  EXPECT_EQ(printer_.check_printer_virtual_serial(), 6);
  printer.join();
}

}  // namespace
