// FirmSend's protocol against the simulated printer over a real pseudo-terminal and a real loopback
// TCP connection.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "kl500_printer.h"
#include "kl500_protocol.h"
#include "kl500_transport.h"
#include "port_search.h"
#include "serial_link.h"
#include "tcp_link.h"

namespace fs = std::filesystem;

namespace firmsend {
namespace {

// Real waits, the long ones (5 s before the ready marker, 5 s after a restart) cut short.
class CappedSleeper final : public Sleeper {
 public:
  bool sleep_ms(int ms, std::stop_token stop = {}) override {
    return real_.sleep_ms(std::min(ms, 300), stop);
  }
  std::chrono::milliseconds now() override { return real_.now(); }

 private:
  SystemSleeper real_;
};

class DeviceMap {
 public:
  DeviceMap() {
    char tmpl[] = "/tmp/firmsend-e2e-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("TAVRINO_DEVICES", dir_.c_str(), 1);
  }
  ~DeviceMap() {
    unsetenv("TAVRINO_DEVICES");
    fs::remove_all(dir_);
  }
  void map(const std::string& entry, const std::string& device) {
    fs::create_symlink(device, dir_ / entry);
  }

 private:
  fs::path dir_;
};

struct Peer {
  kl500sim::Printer printer;
  DeviceMap devices;
  std::unique_ptr<kl500sim::PtyPrinter> pty;
  std::unique_ptr<kl500sim::TcpPrinter> tcp;
  std::unique_ptr<Link> link;

  Peer(bool over_tcp, int tcp_read_limit_ms = 3000)
      : printer(kl500sim::PrinterConfig{"03.11.09", "KL500-0123456789ABC", 200}) {
    if (over_tcp) {
      tcp = std::make_unique<kl500sim::TcpPrinter>(printer);
      std::string error;
      auto c = platform::tcp_connect("127.0.0.1", tcp->port(), 2000, error);
      if (!c) throw std::runtime_error(error);
      link = std::make_unique<TcpLink>(std::move(c), tcp_read_limit_ms);
    } else {
      pty = std::make_unique<kl500sim::PtyPrinter>(printer);
      devices.map("com9", pty->device());
      int error = 0;
      link = SerialLink::open("COM9", error);
      if (!link) throw std::runtime_error("open COM9: " + std::to_string(error));
    }
  }
};

Bytes test_image() {
  Bytes raw(3 * 1024 + 300);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 13 + (i >> 10));
  return raw;
}

class EndToEnd : public ::testing::TestWithParam<bool> {};

TEST_P(EndToEnd, PrinterReceivesExactlyThePaddedImage) {
  Peer peer(GetParam());
  // Resends and a restart on the way, as a real printer may ask.
  ASSERT_TRUE(peer.printer.script("start=NAK2,block:1=NAK1,block:2=NAK5,block:2=NAK3"));
  CappedSleeper sleeper;

  const auto probe = probe_printer(*peer.link, sleeper);
  ASSERT_EQ(probe.status, ProbeStatus::Found);
  EXPECT_EQ(probe.printer.version, "03.11.09");
  ASSERT_TRUE(query_version(*peer.link, sleeper));
  ASSERT_TRUE(send_mode_command(*peer.link, sleeper, probe.printer));
  ASSERT_TRUE(wait_ready_marker(*peer.link, sleeper, std::chrono::seconds(10)));

  const PaddedImage image(test_image());
  const auto outcome = transfer_image(*peer.link, sleeper, image);
  EXPECT_TRUE(outcome.success) << outcome.message;

  const auto report = peer.printer.report();
  EXPECT_TRUE(report.errors.empty()) << report.errors.front();
  EXPECT_TRUE(report.completed);
  EXPECT_EQ(report.announced_blocks, 4u);
  EXPECT_EQ(report.announced_checksum, image.checksum());
  EXPECT_EQ(report.image, image.data());
  EXPECT_EQ(report.start_frames, 2);
  EXPECT_EQ(report.restarts, 1);
  // 0 1 1 2 2 | 0 1 2 3
  EXPECT_EQ(report.block_frames, 9);
}

INSTANTIATE_TEST_SUITE_P(Links, EndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tcp" : "Pty"; });

TEST(EndToEndTcp, SilentPrinterEndsAtTheReadLimit) {
  Peer peer(true, 300);
  ASSERT_TRUE(peer.printer.script("block:0=SILENCE"));
  CappedSleeper sleeper;
  const auto probe = probe_printer(*peer.link, sleeper);
  ASSERT_EQ(probe.status, ProbeStatus::Found);
  ASSERT_TRUE(send_mode_command(*peer.link, sleeper, probe.printer));
  ASSERT_TRUE(wait_ready_marker(*peer.link, sleeper, std::chrono::seconds(10)));
  const auto outcome = transfer_image(*peer.link, sleeper, PaddedImage(test_image()));
  EXPECT_FALSE(outcome.success);
  EXPECT_EQ(outcome.message, "Impressora não responde!");
}

// The simulated printer refuses a block beyond the count the start frame announced, so a host
// that sends one block too many does not pass.
TEST(SimulatedPrinter, RefusesABlockBeyondTheAnnouncedCount) {
  kl500sim::Printer printer(kl500sim::PrinterConfig{"03.11.09", "KL500-0123456789ABC", 0});
  std::array<uint8_t, kIdentificationLength> ident{};
  const std::string id = "KL500-0123456789ABC";
  std::copy(id.begin(), id.end(), ident.begin());
  printer.feed(mode_command_frame(ident));
  const PaddedImage image(Bytes(1024, 0x11));
  auto answer = [&](const Bytes& frame) {
    const auto actions = printer.feed(frame);
    return actions.empty() ? Bytes{} : actions.front().bytes;
  };
  EXPECT_EQ(answer(start_frame(1, image.checksum())), (Bytes{0x06, 0x00}));
  EXPECT_EQ(answer(block_frame(0, image.block(0))), (Bytes{0x06, 0x00}));
  EXPECT_EQ(answer(block_frame(1, image.block(0))), (Bytes{0x15, 0x04}));
  EXPECT_EQ(printer.report().errors.size(), 1u);
}

TEST(EndToEndPty, WrongIdentificationInModeCommandIsRefused) {
  Peer peer(false);
  CappedSleeper sleeper;
  PrinterInfo other;
  other.identification.fill('X');
  EXPECT_FALSE(send_mode_command(*peer.link, sleeper, other));
  EXPECT_EQ(peer.printer.report().errors.size(), 1u);
}

TEST(EndToEndPty, PortSearchOffersTheMappedPrinterPort) {
  kl500sim::Printer printer;
  kl500sim::PtyPrinter pty(printer);
  DeviceMap devices;
  devices.map("com9", pty.device());
  const auto ports = find_usb_ports();
  EXPECT_NE(std::find(ports.begin(), ports.end(), "COM9"), ports.end());
  // A port held by another program is not offered.
  int error = 0;
  auto held = platform::open_serial_port("COM9", error);
  ASSERT_TRUE(held);
  const auto again = find_usb_ports();
  EXPECT_EQ(std::find(again.begin(), again.end(), "COM9"), again.end());
}

}  // namespace
}  // namespace firmsend
