// The command layer against the recording link: the bytes of PROTOCOL.md, the results of
// VortekPrinters.h, and what a silent or refusing printer makes of each call.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/crc32.h"
#include "core/firmware.h"
#include "core/printer.h"
#include "link/port_name.h"
#include "link/zigbee_link.h"
#include "recording_link.h"

namespace fs = std::filesystem;
using namespace vortek;
using vortek::test::Wire;

namespace {

std::string hex(std::string_view s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string b(std::initializer_list<int> list) {
  std::string s;
  for (int v : list) s.push_back(static_cast<char>(v));
  return s;
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wire_ = std::make_shared<Wire>();
    Limits fast;
    printer_ = std::make_unique<Printer>(
        std::make_unique<test::RecordingLinks>(
            wire_, std::vector<ComPort>{{"COM1", false}, {"COM7", true}, {"COM9", true}}),
        fast);
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("vortek-printer-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void open() {
    ASSERT_EQ(printer_->open("COM3"), 1);
    wire_->written.clear();
  }
  // Replies to a command the printer is given, and syncs.
  void answer(std::string command, std::string reply) {
    wire_->respond = [command, reply](std::string_view bytes) {
      return (bytes == command ? reply : std::string()) + test::answer_syncs(bytes);
    };
  }
  std::string file(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return (dir_ / name).string();
  }

  std::shared_ptr<Wire> wire_;
  std::unique_ptr<Printer> printer_;
  fs::path dir_;
};

TEST(PortNames, EveryFormAndTheNamesNoneTakes) {
  struct Case {
    const char* name;
    bool valid;
    PortName::Kind kind;
    int number;
  };
  const Case cases[] = {
      {"COM1", true, PortName::Kind::Com, 1},
      {"com255", true, PortName::Kind::Com, 255},
      {"COM256", false, {}, 0},
      {"COM0", false, {}, 0},
      {"COM", false, {}, 0},
      {"COM05", false, {}, 0},
      {"LPT4", true, PortName::Kind::Lpt, 4},
      {"LPT5", false, {}, 0},
      {"USB", true, PortName::Kind::Usb, 0},
      {"usb", true, PortName::Kind::Usb, 0},
      {"USB1", false, {}, 0},
      {"192.168.0.10", true, PortName::Kind::Tcp, 0},
      {"192.168.0", false, {}, 0},
      {"1.2.3.256", false, {}, 0},
      {"1.2.3.4.5", false, {}, 0},
      {"ZIGBEE://COM4/12:ab:56", true, PortName::Kind::Zigbee, 4},
      {"ZIGBEE://COM4/12:ab", false, {}, 0},
      {"ZIGBEE://COM4/12:ag:56", false, {}, 0},
      {"", false, {}, 0},
      {"PRN", false, {}, 0},
  };
  for (const auto& c : cases) {
    const auto p = parse_port_name(c.name);
    ASSERT_EQ(p.has_value(), c.valid) << c.name;
    if (!p) continue;
    EXPECT_EQ(p->kind, c.kind) << c.name;
    EXPECT_EQ(p->number, c.number) << c.name;
  }
  const auto z = parse_port_name("ZIGBEE://COM4/12:ab:56");
  EXPECT_EQ(z->mac, (std::array<uint8_t, 3>{0x12, 0xAB, 0x56}));
}

TEST(Zigbee, FramesAndUnframes) {
  const ZigbeeAddress to{0x12, 0x34, 0x56};
  // 12+34+56+02+00+41+42 = 0x121; FF - 0x21 = DE.
  EXPECT_EQ(hex(zigbee_frames(to, "AB")), "7E 12 34 56 02 00 41 42 DE");
  const std::string big(2500, 'x');
  const std::string frames = zigbee_frames(to, big);
  EXPECT_EQ(frames.size(), 2500 + 3 * 7u);  // 1024 + 1024 + 452

  // Noise, a frame for another printer, a frame with a bad check byte, then ours, split in two.
  std::string bad = zigbee_frames(to, "no");
  bad.back() ^= 1;
  std::string input = "\x01\x02" + zigbee_frames({1, 2, 3}, "other") + bad + frames.substr(0, 700);
  std::string payload;
  zigbee_unframe(input, to, payload);
  EXPECT_EQ(payload, "");
  input += frames.substr(700);
  zigbee_unframe(input, to, payload);
  EXPECT_EQ(payload, big);
  EXPECT_EQ(input, "");
}

TEST(Firmware, Crc32AndImageChecks) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  auto image = [](int model, std::string payload, int crc_delta) {
    const uint32_t crc = crc32(payload) + crc_delta;
    const auto n = static_cast<uint32_t>(payload.size());
    return "VTFW" + b({model, 0, 0, 0}) + b({int(n & 255), int(n >> 8 & 255), 0, 0}) +
           b({int(crc & 255), int(crc >> 8 & 255), int(crc >> 16 & 255), int(crc >> 24)}) + payload;
  };
  EXPECT_EQ(check_firmware_image(image(5, "payload", 0), 5), 1);
  EXPECT_EQ(check_firmware_image(image(5, "payload", 0), 0), 1);
  EXPECT_EQ(check_firmware_image(image(5, "payload", 0), 8), -3);
  EXPECT_EQ(check_firmware_image(image(5, "payload", 1), 5), -3);
  EXPECT_EQ(check_firmware_image(image(7, "payload", 0), 0), -3);
  EXPECT_EQ(check_firmware_image(image(5, "payload", 0) + "x", 5), -3);
  EXPECT_EQ(check_firmware_image("VTFW", 5), -3);
}

TEST_F(PrinterTest, OpenResultsAndSettingsCarriedToTheLink) {
  EXPECT_EQ(printer_->open("COMX"), -3);
  EXPECT_EQ(wire_->opens, 0);
  EXPECT_EQ(printer_->set_serial_rate(115200), 1);
  EXPECT_EQ(printer_->set_serial_rate(1234), -1);
  EXPECT_EQ(printer_->set_flow_control(2), 1);
  EXPECT_EQ(printer_->set_flow_control(4), -1);
  EXPECT_EQ(printer_->set_tcp_port(0), -1);
  EXPECT_EQ(printer_->set_tcp_port(9101), 1);
  EXPECT_EQ(printer_->open("10.0.0.5"), 1);
  EXPECT_EQ(wire_->last_options.tcp_port, 9101);
  EXPECT_EQ(wire_->last_options.serial.baud, 115200);
  EXPECT_EQ(wire_->last_options.serial.flow, 2);
  // Applied at once to an open serial link.
  ASSERT_EQ(printer_->open("COM2"), 1);
  EXPECT_EQ(printer_->set_flow_control(0), 1);
  EXPECT_EQ(wire_->applied.flow, 0);
  EXPECT_EQ(wire_->applied.baud, 115200);
  // USB finds the maker's device by its ID before opening.
  ASSERT_EQ(printer_->open("USB"), 1);
  EXPECT_EQ(wire_->last_options.usb_device, "usb-device");
  EXPECT_EQ(printer_->update_usb_device("Other"), 0);
  EXPECT_EQ(printer_->update_usb_device("Vort"), 1);
  EXPECT_EQ(printer_->parallel_mode(), 0);  // no parallel link
  EXPECT_EQ(printer_->close(), 1);
  EXPECT_EQ(printer_->close(), 1);
}

TEST_F(PrinterTest, EveryCallOnAClosedLinkFailsWithoutWriting) {
  char buf[700];
  unsigned char status[4];
  int progress = -5;
  const std::string png = file("a.png", "x");
  const std::pair<const char*, int> results[] = {
      {"GetProductCode", printer_->product_code(buf, 10)},
      {"ComandoTX", printer_->send_raw("abc")},
      {"ComandoRX", printer_->receive_raw(buf, 5)},
      {"TempCommandSet", printer_->temp_command_set(0)},
      {"TempCommandRestore", printer_->temp_command_restore()},
      {"LeituraStatusEstendido", printer_->extended_status(status)},
      {"Le_Status", printer_->status()},
      {"Le_Status_Gaveta", printer_->drawer_sensor()},
      {"LerLogInformacao", printer_->read_log(buf)},
      {"AcionaGuilhotina", printer_->cut(1)},
      {"OpenDrawer", printer_->open_drawer(0, 1)},
      {"PrintFile", printer_->print_file(png)},
      {"EAN13", printer_->print_barcode(Symbology::Ean13, "123456789012")},
      {"QR", printer_->print_qr(1, 4, 0, 2, 1, "123ABC")},
      {"ImprimeBitmap", printer_->print_bitmap(png, 1)},
      {"PrintNVBitmap", printer_->print_nv_logo(1, 0)},
      {"DefineDLBitmap", printer_->define_dl_logo(png)},
      {"ClearNVBitmaps", printer_->clear_nv_logos()},
      {"AtualizaFirmware2", printer_->firmware_image(png, &progress)},
      {"VortekInitFilesTransmit", printer_->files_begin(10)},
      {"VortekEOT", printer_->files_end()},
  };
  for (const auto& [call, result] : results) EXPECT_EQ(result, 0) << call;
  EXPECT_EQ(progress, 0);
  EXPECT_EQ(wire_->opens, 0);
  EXPECT_EQ(wire_->written, "");
}

TEST_F(PrinterTest, ProductCodeStaysWithinTheCallersBuffer) {
  open();
  answer(b({0x1D, 0xF9, 0x50}), "VT-7300 LX");
  char buf[12];
  std::memset(buf, '#', sizeof buf);
  ASSERT_EQ(printer_->product_code(buf, 10), 1);
  EXPECT_EQ(std::string(buf, 11), "VT-7300 LX#");
  std::memset(buf, '#', sizeof buf);
  ASSERT_EQ(printer_->product_code(buf, 11), 1);
  EXPECT_EQ(std::string(buf, 12), std::string("VT-7300 LX\0#", 12));
  std::memset(buf, '#', sizeof buf);
  ASSERT_EQ(printer_->product_code(buf, 4), 1);
  EXPECT_EQ(std::string(buf, 5), "VT-7#");
  EXPECT_EQ(hex(wire_->written), "1D F9 50 1D F9 50 1D F9 50");
  // A printer that answers only part of it, or not at all.
  answer(b({0x1D, 0xF9, 0x50}), "VT-73");
  EXPECT_EQ(printer_->product_code(buf, 10), 0);
  answer("", "");
  EXPECT_EQ(printer_->product_code(buf, 10), 0);
}

TEST_F(PrinterTest, CommandSetSwitchAndRestore) {
  open();
  answer(b({0x1D, 0xF9, 0x54, 0x01}), b({0x01}));
  EXPECT_EQ(printer_->temp_command_set(1), 1);
  answer(b({0x1D, 0xF9, 0x54, 0x00}), b({0x01}));  // the printer stayed in ESC/POS
  EXPECT_EQ(printer_->temp_command_set(0), 0);
  EXPECT_EQ(printer_->temp_command_set(2), -1);
  answer(b({0x1D, 0xF9, 0x52}), b({0x00}));
  EXPECT_EQ(printer_->temp_command_restore(), 1);
  answer("", "");
  EXPECT_EQ(printer_->temp_command_restore(), 0);
  EXPECT_EQ(hex(wire_->written), "1D F9 54 01 1D F9 54 00 1D F9 52 1D F9 52");
}

TEST_F(PrinterTest, StatusDrawerAndLog) {
  open();
  unsigned char status[4] = {9, 9, 9, 9};
  answer(b({0x1D, 0xF9, 0x53}), b({0x01, 0xA0, 0x08, 0x04}));
  ASSERT_EQ(printer_->extended_status(status), 1);
  EXPECT_EQ(hex(std::string(reinterpret_cast<char*>(status), 4)), "01 A0 08 04");
  unsigned char untouched[4] = {9, 9, 9, 9};
  answer(b({0x1D, 0xF9, 0x53}), b({0x01, 0xA0}));
  EXPECT_EQ(printer_->extended_status(untouched), 0);
  EXPECT_EQ(hex(std::string(reinterpret_cast<char*>(untouched), 4)), "09 09 09 09");

  answer(b({0x10, 0x04, 0x01}), b({0x16}));
  EXPECT_EQ(printer_->status(), 0x16);
  EXPECT_EQ(printer_->drawer_sensor(), 1);
  answer(b({0x10, 0x04, 0x01}), b({0x12}));
  EXPECT_EQ(printer_->drawer_sensor(), 2);

  std::string log(700, ' ');
  log.replace(0, 10, "Cuts: 12\r\n");
  answer(b({0x1D, 0xF9, 0x4C}), log);
  char buf[701];
  buf[700] = '#';
  ASSERT_EQ(printer_->read_log(buf), 1);
  EXPECT_EQ(std::string(buf, 700), log);
  EXPECT_EQ(buf[700], '#');
  answer(b({0x1D, 0xF9, 0x4C}), log.substr(0, 300));
  EXPECT_EQ(printer_->read_log(buf), 0);
}

TEST_F(PrinterTest, StaleRepliesAreNotTakenForTheAnswer) {
  open();
  wire_->replies = "junk";  // a reply that came too late for an earlier call
  answer(b({0x1D, 0xF9, 0x53}), b({0x01, 0x80, 0x00, 0x03}));
  unsigned char status[4];
  ASSERT_EQ(printer_->extended_status(status), 1);
  EXPECT_EQ(status[1], 0x80);
}

TEST_F(PrinterTest, CutDrawerAndRawBytes) {
  open();
  EXPECT_EQ(printer_->cut(0), 1);
  EXPECT_EQ(printer_->cut(1), 1);
  EXPECT_EQ(printer_->cut(2), -1);
  EXPECT_EQ(printer_->open_drawer(1, 1), 1);
  EXPECT_EQ(printer_->open_drawer(0, 2), 1);
  EXPECT_EQ(printer_->open_drawer(0, 3), -1);
  EXPECT_EQ(printer_->send_raw(b({0x1B, 0x41, 0xFF})), 1);
  EXPECT_EQ(printer_->send_raw(""), 0);
  EXPECT_EQ(hex(wire_->written), "1D 56 01 1D 56 00 1B 70 00 19 FA 1B 70 01 19 FA 1B 41 FF");
  wire_->replies = "abc";
  char buf[8];
  EXPECT_EQ(printer_->receive_raw(buf, 8), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(printer_->receive_raw(buf, 8), 0);
}

TEST_F(PrinterTest, PrintFileSendsTheFileAsItIs) {
  open();
  const std::string content = b({0x1B, 0x40}) + "Hello\n" + std::string(5000, 'x');
  EXPECT_EQ(printer_->print_file(file("job.prn", content)), 1);
  EXPECT_EQ(wire_->written, content);
  EXPECT_EQ(printer_->print_file((dir_ / "none.prn").string()), -2);
  EXPECT_EQ(printer_->print_file(dir_.string()), -3);
}

TEST_F(PrinterTest, BarcodesSendTheLayoutAndCodeOrNothing) {
  open();
  ASSERT_EQ(printer_->set_barcode_layout(100, 2, 1, 1, 8), 1);
  EXPECT_EQ(printer_->set_barcode_layout(0, 1, 2, 0, 0), -2);
  ASSERT_EQ(printer_->print_barcode(Symbology::Ean13, "123456789012"), 1);
  std::string expected;
  ASSERT_EQ(
      encode_linear(Symbology::Ean13, "123456789012", BarcodeLayout{100, 2, 1, 1, 8}, expected),
      kEncoded);
  EXPECT_EQ(hex(wire_->written), hex(expected));
  wire_->written.clear();
  EXPECT_EQ(printer_->print_barcode(Symbology::Ean13, "1234567890120"), -2);  // wrong check digit
  EXPECT_EQ(printer_->print_barcode(Symbology::Itf, "123"), -2);
  EXPECT_EQ(printer_->print_qr(1, 4, 1, 4, 1, std::string(200, 'A')), -2);  // beyond Micro QR M4
  EXPECT_EQ(printer_->print_pdf417(1, 3, 2, 1, "x"), -2);
  EXPECT_EQ(wire_->written, "");
  EXPECT_EQ(printer_->print_qr(1, 4, 1, 2, 1, "123ABC"), 1);
  EXPECT_NE(wire_->written.find("\x1D\x28\x6B\x03\x00\x31\x51\x30", 0, 8), std::string::npos);
}

TEST_F(PrinterTest, LogosAreConfirmedBySync) {
  open();
  EXPECT_EQ(printer_->print_nv_logo(3, 1), 1);
  EXPECT_EQ(printer_->print_dl_logo(0), 1);
  EXPECT_EQ(printer_->clear_nv_logos(), 1);
  EXPECT_EQ(hex(wire_->written),
            "1C 70 03 01 1D F9 59 00 1D 2F 00 1D F9 59 01 1C 71 00 1D F9 59 02");
  EXPECT_EQ(printer_->print_nv_logo(8, 0), -1);
  EXPECT_EQ(printer_->print_nv_logo(1, 4), -1);
  EXPECT_EQ(printer_->print_dl_logo(-1), -1);
}

TEST_F(PrinterTest, SilentPrinterFailsTheCallWithinItsLimit) {
  Limits quick;
  quick.sync = 50;
  printer_ = std::make_unique<Printer>(std::make_unique<test::RecordingLinks>(wire_), quick);
  open();
  wire_->respond = [](std::string_view) { return std::string(); };
  EXPECT_EQ(printer_->print_nv_logo(1, 0), 0);
  EXPECT_EQ(printer_->clear_nv_logos(), 0);
  // A link that fails mid-job.
  wire_->failed = true;
  EXPECT_EQ(printer_->send_raw("x"), 0);
  EXPECT_EQ(printer_->status(), 0);
}

class FirmwareTest : public PrinterTest {
 protected:
  static std::string image(int model, const std::string& payload) {
    const uint32_t crc = crc32(payload);
    const auto n = static_cast<uint32_t>(payload.size());
    return "VTFW" + b({model, 0, 0, 0}) +
           b({int(n & 255), int(n >> 8 & 255), int(n >> 16 & 255), int(n >> 24)}) +
           b({int(crc & 255), int(crc >> 8 & 255), int(crc >> 16 & 255), int(crc >> 24)}) + payload;
  }
  // A printer that takes every firmware step, or refuses the one whose code is refuse.
  void printer_answers(int refuse = -1) {
    wire_->respond = [refuse](std::string_view bytes) {
      if (bytes.substr(0, 3) != "\x1D\xF9\x55") return std::string();
      return std::string(1, static_cast<uint8_t>(bytes[3]) == refuse ? '\x15' : '\x06');
    };
  }
  // Payload bytes of every data block written.
  static std::string blocks(std::string_view wire) {
    std::string out;
    for (size_t at = wire.find("\x1D\xF9\x55\x02"); at != std::string_view::npos;) {
      const size_t n = static_cast<uint8_t>(wire[at + 4]) | static_cast<uint8_t>(wire[at + 5]) << 8;
      out.append(wire.substr(at + 6, n));
      at = wire.find("\x1D\xF9\x55\x02", at + 6 + n);
    }
    return out;
  }
};

TEST_F(FirmwareTest, SingleImageGoesWholeWithProgressTo100) {
  open();
  ASSERT_EQ(printer_->set_model(5), 1);
  std::string payload(10000, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
  const std::string img = image(5, payload);
  printer_answers();
  int progress = -1;
  ASSERT_EQ(printer_->firmware_image(file("fw.bin", img), &progress), 1);
  EXPECT_EQ(progress, 100);
  const auto size = static_cast<uint32_t>(img.size());
  EXPECT_EQ(hex(wire_->written.substr(0, 8)),
            hex(b({0x1D, 0xF9, 0x55, 0x01, int(size & 255), int(size >> 8), 0, 0})));
  EXPECT_EQ(blocks(wire_->written), img);
  const uint32_t crc = crc32(img);
  EXPECT_EQ(hex(wire_->written.substr(wire_->written.size() - 8)),
            hex(b({0x1D, 0xF9, 0x55, 0x03, int(crc & 255), int(crc >> 8 & 255),
                   int(crc >> 16 & 255), int(crc >> 24)})));
}

TEST_F(FirmwareTest, SingleImageResults) {
  open();
  ASSERT_EQ(printer_->set_model(8), 1);
  EXPECT_EQ(printer_->set_model(7), -1);
  printer_answers();
  int progress = -1;
  EXPECT_EQ(printer_->firmware_image((dir_ / "none.bin").string(), &progress), -2);
  EXPECT_EQ(printer_->firmware_image(file("other.bin", image(5, "abc")), &progress), -3);
  std::string broken = image(8, "abcdef");
  broken.back() ^= 1;
  EXPECT_EQ(printer_->firmware_image(file("broken.bin", broken), &progress), -3);
  EXPECT_EQ(wire_->written, "");  // nothing sent for a file the library refuses
  printer_answers(0x03);
  EXPECT_EQ(printer_->firmware_image(file("ok.bin", image(8, "abcdef")), &progress), -1);
  EXPECT_LT(progress, 100);
  wire_->respond = [](std::string_view) { return std::string(); };
  EXPECT_EQ(printer_->firmware_image(file("ok.bin", image(8, "abcdef")), nullptr), 0);
}

TEST_F(FirmwareTest, FileSetCountsProgressOverTheTotal) {
  open();
  printer_answers();
  const std::string a(6000, 'a'), c(2000, 'c');
  ASSERT_EQ(printer_->files_begin(8000), 1);
  int progress = -1;
  ASSERT_EQ(printer_->files_send(file("a.bin", a), "boot.bin", &progress), 1);
  EXPECT_EQ(progress, 75);
  ASSERT_EQ(printer_->files_send(file("c.bin", c), "data.bin", &progress), 1);
  EXPECT_EQ(progress, 100);
  EXPECT_EQ(printer_->files_mount("boot.bin"), 1);
  EXPECT_EQ(printer_->files_end(), 1);
  EXPECT_EQ(blocks(wire_->written), a + c);
  const std::string w = wire_->written;
  EXPECT_EQ(hex(w.substr(0, 8)), "1D F9 55 10 40 1F 00 00");
  EXPECT_NE(w.find(b({0x1D, 0xF9, 0x55, 0x11, 8}) + "boot.bin" + b({0x70, 0x17, 0, 0})),
            std::string::npos);
  EXPECT_NE(w.find(b({0x1D, 0xF9, 0x55, 0x13, 8}) + "boot.bin"), std::string::npos);
  EXPECT_EQ(hex(w.substr(w.size() - 4)), "1D F9 55 14");

  EXPECT_EQ(printer_->files_send(file("x.bin", "x"), "a/b", &progress), -1);
  EXPECT_EQ(printer_->files_send((dir_ / "none").string(), "x", &progress), -2);
  printer_answers(0x13);
  EXPECT_EQ(printer_->files_mount("nothing.bin"), -1);
}

TEST_F(PrinterTest, VirtualSerialPortsListedAndAskedForTheirModel) {
  char buf[1000];
  std::memset(buf, ' ', sizeof buf);
  ASSERT_EQ(printer_->found_serial_virtual(buf, 1), 1);
  EXPECT_STREQ(buf, "COM1\r\nCOM7\r\nCOM9\r\n");
  ASSERT_EQ(printer_->found_serial_virtual(buf, 0), 1);
  EXPECT_STREQ(buf, "COM7\r\nCOM9\r\n");

  answer(b({0x1D, 0xF9, 0x50}), "407735220 ");
  EXPECT_EQ(printer_->check_printer_virtual_serial(), 5);
  ASSERT_EQ(wire_->opened.size(), 1u);
  EXPECT_EQ(wire_->opened[0].com_name(), "COM7");
  EXPECT_EQ(printer_->send_raw("x"), 0);  // no link left open
  answer(b({0x1D, 0xF9, 0x50}), "VT-5600LX ");
  EXPECT_EQ(printer_->check_printer_virtual_serial(), 8);
  answer(b({0x1D, 0xF9, 0x50}), "vt-7300 lx");
  EXPECT_EQ(printer_->check_printer_virtual_serial(), 6);
  // Asked through the open link when it is that port.
  ASSERT_EQ(printer_->open("COM7"), 1);
  const int opens = wire_->opens;
  EXPECT_EQ(printer_->check_printer_virtual_serial(), 6);
  EXPECT_EQ(wire_->opens, opens);
  EXPECT_EQ(printer_->send_raw("x"), 1);
}

TEST(VirtualSerial, NoPortsGiveAnEmptyList) {
  auto wire = std::make_shared<Wire>();
  Printer printer(
      std::make_unique<test::RecordingLinks>(wire, std::vector<ComPort>{{"COM1", false}}));
  char buf[1000];
  std::memset(buf, ' ', sizeof buf);
  EXPECT_EQ(printer.found_serial_virtual(buf, 0), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(printer.check_printer_virtual_serial(), 0);
  EXPECT_EQ(wire->opens, 0);
}

}  // namespace
