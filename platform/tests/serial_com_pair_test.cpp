// Two ports joined by a null-modem cable: what one writes the other reads. The same tests run on
// both back ends. Here socat links two pseudo-terminals, entered in a device map of the test's own
// as COM5 and COM6; under Wine the Windows leg does the same in its prefix's dosdevices and names
// the pair in TAVRINO_TEST_COM_PAIR ("COM5,COM6").
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/serial_port.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
extern char** environ;
#endif

namespace {

// Wine lets a second handle open a port that is already open; Windows and our termios back end
// refuse it.
bool ports_shared_by_system() {
#ifdef _WIN32
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
#else
  return false;
#endif
}

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

#ifndef _WIN32
// socat joining two pseudo-terminals, linked as com5 and com6 in a fresh device map.
class NullModem {
 public:
  NullModem() {
    dir_ = std::filesystem::temp_directory_path() /
           ("null-modem-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
    std::filesystem::create_directories(dir_);
    std::string a = "pty,raw,echo=0,link=" + (dir_ / "com5").string();
    std::string b = "pty,raw,echo=0,link=" + (dir_ / "com6").string();
    std::string prog = "socat";
    char* argv[] = {prog.data(), a.data(), b.data(), nullptr};
    if (::posix_spawnp(&pid_, "socat", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    for (int i = 0; i < 200 && pid_ > 0 && !ready(); ++i) std::this_thread::sleep_for(10ms);
  }
  ~NullModem() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool ready() const {
    return std::filesystem::exists(dir_ / "com5") && std::filesystem::exists(dir_ / "com6");
  }
  std::string folder() const { return dir_.string(); }

 private:
  static inline int count_ = 0;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
};
#endif

class ComPair : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pair = std::getenv("TAVRINO_TEST_COM_PAIR");
    std::string names = pair ? pair : "";
#ifndef _WIN32
    if (names.empty()) {
      cable_ = std::make_unique<NullModem>();
      ASSERT_TRUE(cable_->ready()) << "socat (scripts/install-deps installs it) did not link two "
                                      "pseudo-terminals";
      if (const char* old = std::getenv("TAVRINO_DEVICES")) old_devices_ = old;
      ::setenv("TAVRINO_DEVICES", cable_->folder().c_str(), 1);
      names = "COM5,COM6";
    }
#endif
    if (names.empty()) GTEST_SKIP() << "no null-modem pair: TAVRINO_TEST_COM_PAIR not set";
    const auto comma = names.find(',');
    ASSERT_NE(comma, std::string::npos) << names;
    a_name_ = names.substr(0, comma);
    b_name_ = names.substr(comma + 1);
    a_ = open(a_name_);
    b_ = open(b_name_);
    ASSERT_TRUE(a_ && b_);
    // Whatever an earlier test left on the line (a shared pair under Wine) must not be read here.
    ASSERT_TRUE(drain(*a_)) << a_name_ << " never fell quiet";
    ASSERT_TRUE(drain(*b_)) << b_name_ << " never fell quiet";
  }

  // Reads and drops what arrives until the line has been quiet for 100 ms (within 10 s), then
  // discards the output and leaves the port with the time-outs it had when opened.
  static bool drain(platform::SerialPort& p) {
    if (!p.set_timeouts({0, 0, 100, 0, 0})) return false;
    const auto end = Clock::now() + 10s;
    char buf[256];
    long r = 0;
    while ((r = p.read(buf, sizeof buf)) > 0 && Clock::now() < end) {
    }
    return r == 0 && p.purge() && p.set_timeouts({});
  }

  static std::unique_ptr<platform::SerialPort> open(const std::string& name) {
    int err = 1;
    auto port = platform::open_serial_port(name, err);
    EXPECT_EQ(err, platform::kSerialOk) << name;
    if (port) {
      EXPECT_TRUE(port->set_settings({9600, 8, platform::Parity::None, platform::StopBits::One}));
    }
    return port;
  }

  static long read_all(platform::SerialPort& p, std::string& out, size_t n) {
    out.assign(n, '\0');
    const long r = p.read(out.data(), n);
    out.resize(r > 0 ? static_cast<size_t>(r) : 0);
    return r;
  }

  void TearDown() override {
    a_.reset();
    b_.reset();
#ifndef _WIN32
    if (cable_ && old_devices_.empty()) ::unsetenv("TAVRINO_DEVICES");
    if (cable_ && !old_devices_.empty()) ::setenv("TAVRINO_DEVICES", old_devices_.c_str(), 1);
    cable_.reset();
#endif
  }

#ifndef _WIN32
  std::unique_ptr<NullModem> cable_;
  std::string old_devices_;
#endif
  std::string a_name_, b_name_;
  std::unique_ptr<platform::SerialPort> a_, b_;
};

TEST_F(ComPair, OpenErrors) {
  struct Case {
    const char* name;
    int error;
  } cases[] = {
      {"", platform::kSerialBadName},
      {"COM97", platform::kSerialNoPort},  // no such device
#ifdef _WIN32
      {"C:\\windows\\win.ini", platform::kSerialNoPort},  // a file, not a port
#else
      {"/dev/null", platform::kSerialNoPort},
#endif
      {a_name_.c_str(), platform::kSerialBusy},  // held by this fixture: ports are exclusive
  };
  for (const auto& c : cases) {
    if (c.error == platform::kSerialBusy && ports_shared_by_system()) continue;
    int err = 0;
    EXPECT_EQ(platform::open_serial_port(c.name, err), nullptr) << c.name;
    EXPECT_EQ(err, c.error) << c.name;
  }
}

TEST_F(ComPair, BytesCrossBothWaysInEverySetting) {
  const platform::SerialSettings settings[] = {
      {9600, 8, platform::Parity::None, platform::StopBits::One},
      {2400, 7, platform::Parity::Even, platform::StopBits::Two},
      {19200, 8, platform::Parity::Odd, platform::StopBits::One},
      {4800, 7, platform::Parity::Space, platform::StopBits::Two},
  };
  const platform::SerialTimeouts t{0, 0, 2000, 0, 2000};
  for (const auto& s : settings) {
    ASSERT_TRUE(a_->set_settings(s)) << s.baud;
    ASSERT_TRUE(a_->set_timeouts(t) && b_->set_timeouts(t));
    const std::string request = "\x05", reply =
                                            "\x02"
                                            "01234\x03";
    ASSERT_EQ(a_->write(request.data(), request.size()), 1);
    std::string got;
    ASSERT_EQ(read_all(*b_, got, 1), 1);
    EXPECT_EQ(got, request);
    ASSERT_EQ(b_->write(reply.data(), reply.size()), static_cast<long>(reply.size()));
    ASSERT_EQ(read_all(*a_, got, reply.size()), static_cast<long>(reply.size()));
    EXPECT_EQ(got, reply);
  }
  EXPECT_FALSE(a_->set_settings({9600, 9, platform::Parity::None, platform::StopBits::One}));
}

TEST_F(ComPair, FlowControlSettingsKeepTheLineWorking) {
  const platform::SerialTimeouts t{0, 0, 2000, 0, 2000};
  ASSERT_TRUE(a_->set_timeouts(t) && b_->set_timeouts(t));
  for (auto f : {platform::FlowControl::XonXoff, platform::FlowControl::RtsCts,
                 platform::FlowControl::DtrDsr, platform::FlowControl::None}) {
    SCOPED_TRACE(static_cast<int>(f));
    ASSERT_TRUE(a_->set_flow_control(f));
    const std::string bytes =
        "\x02"
        "ABC\x03";
    ASSERT_EQ(a_->write(bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
    std::string got;
    ASSERT_EQ(read_all(*b_, got, bytes.size()), static_cast<long>(bytes.size()));
    EXPECT_EQ(got, bytes);
  }
}

TEST_F(ComPair, ReadTimeouts) {
  struct Case {
    const char* what;
    platform::SerialTimeouts t;
    std::string sent;
    size_t asked;
    std::string expected;
    std::chrono::milliseconds at_least, below;
  } cases[] = {
      // The total passes with nothing: a count of 0, not an error, after the wait.
      {"total, silent line", {0, 0, 300, 0, 0}, "", 10, "", 250ms, 3000ms},
      // A short reply ends on the gap between bytes, long before the total.
      {"total, short reply", {0, 0, 300, 0, 0}, "ab", 10, "ab", 250ms, 3000ms},
      {"interval", {50, 0, 5000, 0, 0}, "abc", 10, "abc", 0ms, 2500ms},
      // MAXDWORD interval without totals: whatever is buffered, at once.
      {"immediate, data",
       {platform::SerialTimeouts::kMaxDword, 0, 0, 0, 0},
       "xy",
       10,
       "xy",
       0ms,
       1000ms},
      {"immediate, silent",
       {platform::SerialTimeouts::kMaxDword, 0, 0, 0, 0},
       "",
       10,
       "",
       0ms,
       1000ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(b_->set_timeouts(c.t));
    if (!c.sent.empty()) {
      ASSERT_EQ(a_->write(c.sent.data(), c.sent.size()), static_cast<long>(c.sent.size()));
      // Let the bytes arrive, so the immediate read has them buffered.
      for (int i = 0; i < 100 && b_->bytes_available() < static_cast<long>(c.sent.size()); ++i)
        std::this_thread::sleep_for(10ms);
    }
    std::string got;
    const auto start = Clock::now();
    EXPECT_EQ(read_all(*b_, got, c.asked), static_cast<long>(c.expected.size()));
    const auto took = Clock::now() - start;
    EXPECT_EQ(got, c.expected);
    EXPECT_GE(took, c.at_least);
    EXPECT_LT(took, c.below);
  }
}

TEST_F(ComPair, AvailableAndPurge) {
  const std::string bytes = "12345";
  ASSERT_EQ(a_->write(bytes.data(), bytes.size()), 5);
  long avail = 0;
  for (int i = 0; i < 100 && (avail = b_->bytes_available()) < 5; ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(avail, 5);
  ASSERT_TRUE(b_->purge());
  EXPECT_EQ(b_->bytes_available(), 0);
  ASSERT_TRUE(b_->set_timeouts({platform::SerialTimeouts::kMaxDword, 0, 0, 0, 0}));
  std::string got;
  EXPECT_EQ(read_all(*b_, got, 5), 0);
}

TEST_F(ComPair, CloseEndsAWaitingReadAndReleasesThePort) {
  ASSERT_TRUE(b_->set_timeouts({0, 0, 0, 0, 0}));  // wait for ever
  long result = 0;
  std::thread reader([&] {
    char c;
    result = b_->read(&c, 1);
  });
  std::this_thread::sleep_for(200ms);
  const auto start = Clock::now();
  EXPECT_TRUE(b_->close());
  reader.join();
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(b_->close());
  char c = 0;
  EXPECT_EQ(b_->write(&c, 1), -1);
  EXPECT_EQ(b_->bytes_available(), -1);
  // Released: the same name opens again.
  int err = 1;
  EXPECT_NE(platform::open_serial_port(b_name_, err), nullptr);
  EXPECT_EQ(err, platform::kSerialOk);
}

}  // namespace
