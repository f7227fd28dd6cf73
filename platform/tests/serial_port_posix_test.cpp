// The POSIX serial port against pseudo-terminals: the test holds the master side, the port under
// test opens the slave side through the device map.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/serial_port.h"

namespace platform {
// Defined beside the POSIX port; tested here because a pseudo-terminal cannot show size or parity.
bool apply_line_settings(termios& tio, const SerialSettings& s);
}  // namespace platform

namespace fs = std::filesystem;
using platform::Parity;
using platform::SerialSettings;
using platform::SerialTimeouts;
using platform::StopBits;
using Clock = std::chrono::steady_clock;

namespace {

long long ms_since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Waits (up to 5 s) until the port has at least n bytes to read: a pseudo-terminal hands bytes
// over asynchronously, and a loaded machine may take its time.
bool wait_available(platform::SerialPort& port, size_t n) {
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (port.bytes_available() < static_cast<long>(n)) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios tio{};
    for (int fd : {master_, slave_}) {
      ASSERT_EQ(::tcgetattr(fd, &tio), 0);
      ::cfmakeraw(&tio);
      ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);
    }
    char tmpl[] = "/tmp/serialtest-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_symlink(::ttyname(slave_), dir_ / "com3");
    ::setenv("TAVRINO_DEVICES", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    ::unsetenv("TAVRINO_DEVICES");
    fs::remove_all(dir_);
  }

  std::unique_ptr<platform::SerialPort> open(const SerialTimeouts& t) {
    int err = 1;
    auto port = platform::open_serial_port("COM3", err);
    EXPECT_EQ(err, platform::kSerialOk);
    if (port) {
      EXPECT_TRUE(port->set_timeouts(t));
    }
    return port;
  }

  void send(const std::string& s) {
    ASSERT_EQ(::write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }

  int master_ = -1, slave_ = -1;
  fs::path dir_;
};

TEST_F(SerialPortTest, OpenErrorsMapToWindowsCodes) {
  std::ofstream(dir_ / "plain") << "x";
  fs::create_symlink(dir_ / "missing", dir_ / "com4");
  struct Case {
    std::string name;
    int want;
  } cases[] = {
      {"COM4", platform::kSerialNoPort},  // map entry pointing nowhere
      {(dir_ / "nothing").string(), platform::kSerialNoPort},
      {(dir_ / "plain").string(), platform::kSerialNoPort},  // not a serial device
      {(dir_ / "plain" / "x").string(), platform::kSerialBadName},
      {"", platform::kSerialBadName},
  };
  for (const auto& c : cases) {
    int err = 0;
    EXPECT_EQ(platform::open_serial_port(c.name, err), nullptr) << c.name;
    EXPECT_EQ(err, c.want) << c.name;
  }
}

TEST_F(SerialPortTest, SecondOpenIsRefusedUntilTheFirstCloses) {
  auto first = open({});
  ASSERT_TRUE(first);
  int err = 0;
  EXPECT_EQ(platform::open_serial_port("COM3", err), nullptr);
  EXPECT_EQ(err, platform::kSerialBusy);
  EXPECT_TRUE(first->close());
  EXPECT_FALSE(first->close());
  auto again = platform::open_serial_port("COM3", err);
  EXPECT_TRUE(again) << err;
}

TEST(SerialLineSettings, TermiosFlags) {
  struct Case {
    SerialSettings s;
    speed_t speed;
    tcflag_t size, parity, stop;
  } cases[] = {
      {{9600, 7, Parity::Even, StopBits::Two}, B9600, CS7, PARENB, CSTOPB},
      {{1200, 8, Parity::None, StopBits::One}, B1200, CS8, 0, 0},
      {{38400, 8, Parity::Odd, StopBits::OneAndHalf}, B38400, CS8, PARENB | PARODD, CSTOPB},
      {{4800, 7, Parity::Mark, StopBits::One}, B4800, CS7, PARENB | PARODD | CMSPAR, 0},
      {{115200, 5, Parity::Space, StopBits::One}, B115200, CS5, PARENB | CMSPAR, 0},
  };
  for (const auto& c : cases) {
    termios tio{};
    tio.c_cflag = CS8 | PARENB | PARODD | CMSPAR | CSTOPB | CLOCAL | CREAD;  // all to be replaced
    ASSERT_TRUE(platform::apply_line_settings(tio, c.s)) << c.s.baud;
    EXPECT_EQ(::cfgetospeed(&tio), c.speed) << c.s.baud;
    EXPECT_EQ(::cfgetispeed(&tio), c.speed) << c.s.baud;
    EXPECT_EQ(tio.c_cflag & CSIZE, c.size) << c.s.baud;
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parity) << c.s.baud;
    EXPECT_EQ(tio.c_cflag & CSTOPB, c.stop) << c.s.baud;
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD}) << "others kept";
  }
  termios tio{};
  EXPECT_FALSE(platform::apply_line_settings(tio, {12345, 8, Parity::None, StopBits::One}));
  EXPECT_FALSE(platform::apply_line_settings(tio, {9600, 9, Parity::None, StopBits::One}));
}

// A pseudo-terminal ignores character size and parity, but speed, stop bits and raw mode stick.
TEST_F(SerialPortTest, LineSettingsReachTheDevice) {
  auto port = open({});
  ASSERT_TRUE(port);
  // Twice: the second change of framing is the one a pseudo-terminal reports as refused.
  ASSERT_TRUE(port->set_settings({19200, 7, Parity::Even, StopBits::Two}));
  ASSERT_TRUE(port->set_settings({19200, 7, Parity::Odd, StopBits::Two}));
  termios tio{};
  ASSERT_EQ(::tcgetattr(slave_, &tio), 0);
  EXPECT_EQ(::cfgetospeed(&tio), speed_t{B19200});
  EXPECT_EQ(tio.c_cflag & CSTOPB, tcflag_t{CSTOPB});
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_FALSE(port->set_settings({12345, 8, Parity::None, StopBits::One}));
}

TEST_F(SerialPortTest, ReadsFollowTheTimeoutRules) {
  struct Case {
    const char* what;
    SerialTimeouts t;
    std::string sent;
    size_t want_n;
    long want;
    long long min_ms, max_ms;
  } cases[] = {
      {"all bytes at once", {0, 1, 300, 0, 0}, "0123456789", 10, 10, 0, 1000},
      {"silence: total passes", {0, 1, 300, 0, 0}, "", 10, 0, 300, 3000},
      {"short: what came", {0, 1, 300, 0, 0}, "abc", 10, 3, 300, 3000},
      {"interval ends it", {40, 0, 0, 0, 0}, "abc", 10, 3, 30, 2000},
      {"buffered only", {SerialTimeouts::kMaxDword, 0, 0, 0, 0}, "ab", 10, 2, 0, 1000},
      {"buffered only, empty", {SerialTimeouts::kMaxDword, 0, 0, 0, 0}, "", 10, 0, 0, 1000},
      {"first byte ends it",
       {SerialTimeouts::kMaxDword, SerialTimeouts::kMaxDword, 500, 0, 0},
       "a",
       10,
       1,
       0,
       250},
  };
  for (const auto& c : cases) {
    auto port = open(c.t);
    ASSERT_TRUE(port);
    send(c.sent);
    ASSERT_TRUE(wait_available(*port, c.sent.size())) << c.what;
    char buf[32] = {};
    const auto start = Clock::now();
    EXPECT_EQ(port->read(buf, c.want_n), c.want) << c.what;
    const long long took = ms_since(start);
    EXPECT_GE(took, c.min_ms) << c.what;
    EXPECT_LE(took, c.max_ms) << c.what;
    EXPECT_EQ(std::string(buf, c.want > 0 ? c.want : 0), c.sent.substr(0, c.want_n)) << c.what;
    port->close();
  }
}

TEST_F(SerialPortTest, ReadGathersBytesArrivingOverTime) {
  auto port = open({0, 1, 300, 0, 0});
  ASSERT_TRUE(port);
  std::jthread writer([&] {
    send("12345");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    send("67890");
  });
  char buf[10];
  ASSERT_EQ(port->read(buf, 10), 10);
  EXPECT_EQ(std::string(buf, 10), "1234567890");
}

TEST_F(SerialPortTest, WritePurgeAndCount) {
  auto port = open({0, 1, 300, 0, 0});
  ASSERT_TRUE(port);
  ASSERT_EQ(port->write("\x02"
                        "001250\x03",
                        8),
            8);
  char buf[16];
  ASSERT_EQ(::read(master_, buf, sizeof buf), 8);
  EXPECT_EQ(std::string(buf, 8),
            "\x02"
            "001250\x03");

  send("stale");
  ASSERT_TRUE(wait_available(*port, 5));
  EXPECT_EQ(port->bytes_available(), 5);
  ASSERT_TRUE(port->purge());
  EXPECT_EQ(port->bytes_available(), 0);
  EXPECT_EQ(port->read(buf, 5), 0);
}

TEST_F(SerialPortTest, HangUpFailsReadsQuickly) {
  ::close(slave_);  // only the port holds the terminal, as with a real device
  slave_ = -1;
  auto port = open({0, 0, 0, 0, 0});  // would wait forever for data
  ASSERT_TRUE(port);
  std::jthread unplug([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(master_);
    master_ = -1;
  });
  char buf[4];
  const auto start = Clock::now();
  EXPECT_EQ(port->read(buf, 4), -1);
  unplug.join();
  EXPECT_EQ(port->read(buf, 4), -1);
  EXPECT_LE(ms_since(start), 3000);
}

TEST_F(SerialPortTest, CloseFromAnotherThreadEndsAWaitingRead) {
  auto port = open({0, 0, 0, 0, 0});
  ASSERT_TRUE(port);
  std::jthread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(port->close());
  });
  char buf[4];
  EXPECT_EQ(port->read(buf, 4), -1);
  closer.join();
  EXPECT_EQ(port->read(buf, 4), -1);
  EXPECT_EQ(port->write("x", 1), -1);
  EXPECT_FALSE(port->purge());
  // The device is free again at once.
  int err = 0;
  EXPECT_TRUE(platform::open_serial_port("COM3", err)) << err;
}

}  // namespace
#endif
