// The library loaded by name, against the printer simulator on a pseudo-terminal (through the
// device map) and on loopback TCP: what the printer utility will see.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "core/crc32.h"
#include "encode/imaging.h"
#include "sim_support.h"

namespace fs = std::filesystem;
using vortek::test::Library;
using vortek::test::Simulator;

namespace {

std::string b(std::initializer_list<int> list) {
  std::string s;
  for (int v : list) s.push_back(static_cast<char>(v));
  return s;
}

// Decoded symbols of a page, one "TYPE:data" a line, as zbarimg prints them.
std::vector<std::string> zbar(const fs::path& page) {
  std::vector<std::string> out;
  const std::string cmd = "zbarimg -q '" + page.string() + "' 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, p)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    out.push_back(s);
  }
  ::pclose(p);
  return out;
}

// A 24-bit bottom-up BMP: a diagonal grey ramp with a black disc, so both ditherings differ.
std::string test_bmp(int w, int h) {
  const int row = (w * 3 + 3) / 4 * 4;
  const uint32_t size = 54 + static_cast<uint32_t>(row * h);
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    return s;
  };
  std::string f = "BM" + le(size, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(w, 4) + le(h, 4) +
                  le(1, 2) + le(24, 2) + le(0, 4) + le(size - 54, 4) + le(2835, 4) + le(2835, 4) +
                  le(0, 4) + le(0, 4);
  for (int y = h - 1; y >= 0; --y) {
    std::string r;
    for (int x = 0; x < w; ++x) {
      const int dx = x - w / 3, dy = y - h / 2;
      const int v = dx * dx + dy * dy < (h / 4) * (h / 4) ? 0 : (x + y) * 255 / (w + h);
      r += std::string(3, static_cast<char>(v));
    }
    r.resize(static_cast<size_t>(row), '\0');
    f += r;
  }
  return f;
}

std::string firmware_image(int model, const std::string& payload) {
  const uint32_t crc = vortek::crc32(payload);
  const auto n = static_cast<uint32_t>(payload.size());
  return "VTFW" + b({model, 0, 0, 0}) +
         b({int(n & 255), int(n >> 8 & 255), int(n >> 16 & 255), int(n >> 24)}) +
         b({int(crc & 255), int(crc >> 8 & 255), int(crc >> 16 & 255), int(crc >> 24)}) + payload;
}

class Sim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    loaded_ = lib_.load(VORTEK_LIBRARY, error);
    ASSERT_TRUE(loaded_) << error;
  }

  void SetUp() override {
    ASSERT_TRUE(loaded_);
    std::random_device rd;
    dir_ =
        fs::temp_directory_path() / ("vortek-sim-" + std::to_string(rd()) + std::to_string(rd()));
    for (const char* d : {"dev", "pages", "state", "fw"}) fs::create_directories(dir_ / d);
    ::setenv("TAVRINO_DEVICES", (dir_ / "dev").c_str(), 1);
  }
  void TearDown() override {
    lib_.FechaPorta();
    sim_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Starts the simulator of a model with its pages, state, firmware folder and journal here.
  void start(const std::string& model, std::vector<std::string> extra = {"--link", "com3"}) {
    std::vector<std::string> args = {"--model",        model,
                                     "--pages",        (dir_ / "pages").string(),
                                     "--state",        (dir_ / "state").string(),
                                     "--firmware-dir", (dir_ / "fw").string(),
                                     "--journal",      (dir_ / "journal").string()};
    for (auto& a : extra) {
      if (a == "com3" || a == "usb" || a == "lpt1" || a == "com4") a = (dir_ / "dev" / a).string();
      args.push_back(a);
    }
    sim_ = std::make_unique<Simulator>(args);
    ASSERT_TRUE(sim_->ready());
  }
  void open_com3(const std::string& model) {
    start(model);
    ASSERT_EQ(lib_.IniciaPorta("COM3"), 1);
  }
  std::string journal() { return vortek::test::read_text(dir_ / "journal"); }
  // Cuts the paper and returns the page the simulator wrote.
  fs::path cut_page() {
    EXPECT_EQ(lib_.AcionaGuilhotina(1), 1);
    const std::string line = sim_->wait_line("page ");
    const size_t at = line.find("page ");
    return at == std::string::npos ? fs::path() : fs::path(line.substr(at + 5));
  }
  // The page's dots from its first inked row, as wide as expected's.
  static vortek::DotImage page_dots(const fs::path& page, int width, int height) {
    vortek::GreyImage grey;
    vortek::DotImage dots{width, height, {}};
    dots.rows.assign(static_cast<size_t>(dots.row_bytes()) * height, 0);
    if (vortek::load_picture(page.string(), grey) != 1) return dots;
    int top = 0;
    while (top < grey.height && std::none_of(grey.pixels.begin() + top * grey.width,
                                             grey.pixels.begin() + (top + 1) * grey.width,
                                             [](uint8_t v) { return v < 128; })) {
      ++top;
    }
    for (int y = 0; y < height && top + y < grey.height; ++y) {
      for (int x = 0; x < width && x < grey.width; ++x) {
        if (grey.pixels[size_t(top + y) * grey.width + x] < 128) {
          dots.rows[size_t(y) * dots.row_bytes() + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
    }
    return dots;
  }
  // The library's own dots of a picture: the same steps ImprimeBitmap takes.
  static vortek::DotImage own_dots(const std::string& file, vortek::Dithering mode,
                                   int print_width) {
    vortek::GreyImage grey, ready;
    EXPECT_EQ(vortek::load_picture(file, grey), 1);
    EXPECT_EQ(vortek::prepare_bitmap(grey, true, print_width, ready), 1);
    vortek::DotImage dots = vortek::dither(ready, mode);
    // Drop blank rows at the top: the page is compared from its first inked row.
    int top = 0;
    while (top < dots.height && std::all_of(dots.rows.begin() + top * dots.row_bytes(),
                                            dots.rows.begin() + (top + 1) * dots.row_bytes(),
                                            [](uint8_t v) { return v == 0; })) {
      ++top;
    }
    dots.rows.erase(dots.rows.begin(), dots.rows.begin() + top * dots.row_bytes());
    dots.height -= top;
    return dots;
  }
  std::string write_file(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return (dir_ / name).string();
  }

  static Library lib_;
  static bool loaded_;
  fs::path dir_;
  std::unique_ptr<Simulator> sim_;
};

Library Sim::lib_;
bool Sim::loaded_ = false;

TEST_F(Sim, OpenAndCloseOverEveryLinkKind) {
  struct Case {
    std::vector<std::string> sim;
    std::string port;
  };
  const Case cases[] = {
      {{"--link", "com3"}, "COM3"},
      {{"--link", "usb"}, "USB"},
      {{"--link", "lpt1"}, "LPT1"},
      {{"--tcp", "0"}, "127.0.0.1"},
      {{"--link", "com4", "--zigbee-mac", "12:34:56"}, "ZIGBEE://COM4/12:34:56"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    start("7300", c.sim);
    if (sim_->tcp_port()) {
      ASSERT_EQ(lib_.SetTcpPort(sim_->tcp_port()), 1);
    }
    ASSERT_EQ(lib_.ForceUSBPortOpen(0), 1);
    ASSERT_EQ(lib_.IniciaPorta(c.port.c_str()), 1);
    char code[11] = {};
    EXPECT_EQ(lib_.GetProductCode(code, 11), 1);
    EXPECT_STREQ(code, "VT-7300 LX");
    EXPECT_EQ(lib_.FechaPorta(), 1);
    EXPECT_EQ(lib_.GetProductCode(code, 11), 0);  // closed: fails at once
    sim_.reset();
    fs::remove_all(dir_ / "dev");
    fs::create_directories(dir_ / "dev");
  }
  EXPECT_EQ(lib_.IniciaPorta("COM9"), -2);
  EXPECT_EQ(lib_.IniciaPorta("COMX"), -3);
}

TEST_F(Sim, ProductCodeAndVirtualSerialModelPerModel) {
  const std::pair<const char*, std::pair<const char*, int>> models[] = {
      {"7100", {"407735220 ", 5}}, {"7300", {"VT-7300 LX", 6}}, {"5600", {"VT-5600LX ", 8}}};
  for (const auto& [model, want] : models) {
    SCOPED_TRACE(model);
    start(model);
    std::ofstream(dir_ / "dev" / "com3.vortek").put('\n');
    char list[1000];
    std::memset(list, ' ', sizeof list);
    ASSERT_EQ(lib_.FoundSerialVirtual(list, 0), 1);
    EXPECT_STREQ(list, "COM3\r\n");
    EXPECT_EQ(lib_.CheckPrinterVirtualSerial(), want.second);
    ASSERT_EQ(lib_.IniciaPorta("COM3"), 1);
    char code[10];
    ASSERT_EQ(lib_.GetProductCode(code, 10), 1);
    EXPECT_EQ(std::string(code, 10), want.first);
    EXPECT_EQ(lib_.FechaPorta(), 1);
    sim_.reset();
    fs::remove(dir_ / "dev" / "com3.vortek");
  }
}

TEST_F(Sim, CommandSetSwitchAndRestore) {
  open_com3("7300");
  auto command_set = [] {
    char set = 0x7F;
    lib_.ComandoTX("\x1D\xF9\x43\x00", 4);
    return lib_.ComandoRX(&set, 1) == 1 ? set : -1;
  };
  ASSERT_EQ(command_set(), 0);  // saved: ESC/Vort
  EXPECT_EQ(lib_.TempCommandSet(1), 1);
  EXPECT_EQ(command_set(), 1);
  EXPECT_EQ(lib_.TempCommandRestore(), 1);
  EXPECT_EQ(command_set(), 0);
  EXPECT_EQ(lib_.TempCommandSet(2), -1);
}

TEST_F(Sim, ExtendedStatusForEachFault) {
  open_com3("7100");
  struct Case {
    const char* fault;
    std::array<uint8_t, 4> status;
  };
  const Case cases[] = {
      {"healthy", {0x01, 0x80, 0x00, 0x03}},      {"cover-open", {0x01, 0x00, 0x00, 0x03}},
      {"paper-out", {0x01, 0xA0, 0x00, 0x03}},    {"paper-near-end", {0x01, 0x82, 0x00, 0x03}},
      {"cutter-error", {0x01, 0x80, 0x08, 0x03}}, {"high-temperature", {0x01, 0x80, 0x00, 0x04}},
      {"off-line", {0x09, 0x80, 0x00, 0x03}},     {"power-off", {0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_TRUE(sim_->fault("healthy"));
    ASSERT_TRUE(sim_->fault(c.fault));
    std::array<uint8_t, 4> status{0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_EQ(lib_.LeituraStatusEstendido(status.data()), 1);
    EXPECT_EQ(status, c.status);
  }
}

TEST_F(Sim, DrawerSensorLogCutAndDrawer) {
  open_com3("7100");
  EXPECT_EQ(lib_.Le_Status_Gaveta(), 2);
  ASSERT_TRUE(sim_->fault("drawer-open"));
  EXPECT_EQ(lib_.Le_Status_Gaveta(), 1);
  EXPECT_NE(lib_.Le_Status(), 0);

  char log[701];
  log[700] = '#';
  ASSERT_EQ(lib_.LerLogInformacao(log), 1);
  EXPECT_EQ(log[700], '#');
  const std::string text(log, 700);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  EXPECT_EQ(text.back(), ' ');

  EXPECT_EQ(lib_.AcionaGuilhotina(0), 1);
  EXPECT_EQ(lib_.OpenDrawer(1, 2), 1);
  EXPECT_EQ(lib_.AcionaGuilhotina(1), 1);
  EXPECT_EQ(lib_.OpenDrawer(1, 3), -1);
  ASSERT_EQ(lib_.Le_Status(), 0x16);  // the printer has handled everything before it
  const std::string j = journal();
  const size_t partial = j.find("cut 01"), pulse = j.find("drawer-pulse 01"),
               full = j.find("cut 00");
  EXPECT_NE(partial, std::string::npos);
  EXPECT_NE(pulse, std::string::npos);
  EXPECT_NE(full, std::string::npos);
  EXPECT_LT(partial, pulse);
  EXPECT_LT(pulse, full);
}

TEST_F(Sim, BarcodeSamplesPrintAndDecode) {
  open_com3("7300");
  // The barcode frame's defaults: height 162, medium, text below, condensed font.
  ASSERT_EQ(lib_.ConfiguraCodigoBarras(162, 1, 2, 1, 0), 1);
  struct Case {
    decltype(lib_.ImprimeCodigoBarrasEAN8) print;
    const char* data;
    // zbarimg's line (UPC and ISBN as the EAN-13 zbar reports them); nullptr where zbar does not
    // read the symbology.
    const char* decoded;
  };
  const Case cases[] = {
      {lib_.ImprimeCodigoBarrasEAN8, "1234567", "EAN-8:12345670"},
      {lib_.ImprimeCodigoBarrasEAN13, "123456789012", "EAN-13:1234567890128"},
      {lib_.ImprimeCodigoBarrasCODE39, "ABC-123", "CODE-39:ABC-123"},
      {lib_.ImprimeCodigoBarrasCODE93, "ABC-123", "CODE-93:ABC-123"},
      {lib_.ImprimeCodigoBarrasCODE128, "Vortek", "CODE-128:Vortek"},
      {lib_.ImprimeCodigoBarrasUPCA, "12345678901", "EAN-13:0123456789012"},
      {lib_.ImprimeCodigoBarrasUPCE, "123456", "EAN-13:0012345000065"},
      {lib_.ImprimeCodigoBarrasITF, "0123456789012345", "I2/5:0123456789012345"},
      {lib_.ImprimeCodigoBarrasCODABAR, "123-4567", "Codabar:A123-4567A"},
      {lib_.ImprimeCodigoBarrasMSI, "123", nullptr},
      {lib_.ImprimeCodigoBarrasISBN, "1-56592-292-X 90000", "EAN-13:9781565922921"},
      {lib_.ImprimeCodigoBarrasPLESSEY, "123ABC", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    ASSERT_EQ(c.print(c.data), 1);
    const fs::path page = cut_page();
    ASSERT_FALSE(page.empty());
    if (!c.decoded) continue;
    const auto symbols = zbar(page);
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), c.decoded), symbols.end())
        << "zbar read: " << (symbols.empty() ? "nothing" : symbols[0]);
  }
  EXPECT_EQ(
      lib_.ImprimeCodigoBarrasPDF417(4, 3, 2, 1, "Vortek: Always present in the best solutions"),
      1);
  EXPECT_FALSE(cut_page().empty());
}

TEST_F(Sim, InvalidBarcodeDataReachesNothing) {
  open_com3("7300");
  ASSERT_EQ(lib_.Le_Status(), 0x12);
  const std::string before = journal();
  EXPECT_EQ(lib_.ImprimeCodigoBarrasEAN13("1234567890120"), -2);
  EXPECT_EQ(lib_.ImprimeCodigoBarrasEAN8("12A4567"), -2);
  EXPECT_EQ(lib_.ImprimeCodigoBarrasUPCA("123"), -2);
  EXPECT_EQ(lib_.ImprimeCodigoBarrasCODE39("abc"), -2);
  EXPECT_EQ(lib_.ImprimeCodigoBarrasITF("12345"), -2);
  EXPECT_EQ(lib_.ImprimeCodigoBarrasPLESSEY("12G"), -2);
  EXPECT_EQ(lib_.ImprimeCodigoBarrasISBN("1-56592-292-2"), -2);
  EXPECT_EQ(lib_.ImprimeCodigoQRCODE(3, 4, 1, 2, 1, "123ABC"), -2);  // Micro QR has no level H
  ASSERT_EQ(lib_.Le_Status(), 0x12);
  const std::string after = journal();
  ASSERT_GE(after.size(), before.size());
  EXPECT_EQ(after.substr(before.size()), "real-time-status 01\n");
}

TEST_F(Sim, QrAndMicroQrPrint) {
  open_com3("7300");
  ASSERT_EQ(lib_.ConfiguraCodigoBarras(162, 0, 0, 0, 0), 1);
  ASSERT_EQ(lib_.ImprimeCodigoQRCODE(1, 4, 0, 2, 1, "123ABC"), 1);
  const auto symbols = zbar(cut_page());
  EXPECT_EQ(symbols, std::vector<std::string>{"QR-Code:123ABC"});
  // zbar does not read Micro QR: the printer's journal shows the symbol it drew.
  ASSERT_EQ(lib_.ImprimeCodigoQRCODE(1, 4, 1, 2, 1, "123ABC"), 1);
  EXPECT_FALSE(cut_page().empty());
  const std::string j = journal();
  EXPECT_NE(j.find("123ABC"), std::string::npos);
}

TEST_F(Sim, PictureInBothDitheringsIsTheLibrarysRaster) {
  open_com3("7300");
  const std::string bmp = write_file("picture.bmp", test_bmp(300, 200));
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(lib_.SetPaperWidth(80), 1);
    ASSERT_EQ(lib_.SelectDithering(mode), 1);
    ASSERT_EQ(lib_.ImprimeBitmap(bmp.c_str(), 1), 1);
    const auto own = own_dots(bmp, static_cast<vortek::Dithering>(mode), 576);
    const auto printed = page_dots(cut_page(), own.width, own.height);
    EXPECT_EQ(printed.rows, own.rows);
  }
  EXPECT_EQ(lib_.ImprimeBitmap((dir_ / "none.bmp").c_str(), 1), -2);
  EXPECT_EQ(lib_.ImprimeBitmap(write_file("bad.bmp", "BMnot a picture").c_str(), 1), -3);
}

TEST_F(Sim, LogoKeptAcrossARestart) {
  start("7100");
  ASSERT_EQ(lib_.IniciaPorta("COM3"), 1);
  const std::string bmp = write_file("logo.bmp", test_bmp(160, 96));
  ASSERT_EQ(lib_.SelectDithering(0), 1);
  const char* names[7] = {bmp.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  ASSERT_EQ(lib_.DefineNVBitmap(1, names, 6), 1);
  EXPECT_EQ(lib_.DefineNVBitmap(8, names, 6), -1);
  const char* missing[1] = {"/no/such/logo.bmp"};
  EXPECT_EQ(lib_.DefineNVBitmap(1, missing, 0), -2);
  EXPECT_EQ(lib_.FechaPorta(), 1);
  sim_.reset();

  start("7100");
  ASSERT_EQ(lib_.IniciaPorta("COM3"), 1);
  ASSERT_EQ(lib_.PrintNVBitmap(1, 0), 1);
  vortek::GreyImage grey;
  ASSERT_EQ(vortek::load_picture(bmp, grey), 1);
  const auto own = vortek::dither(grey, vortek::Dithering::Bayer);
  const auto printed = page_dots(cut_page(), own.width, own.height);
  EXPECT_EQ(printed.rows, own.rows);
  EXPECT_EQ(lib_.PrintNVBitmap(0, 0), -1);
}

TEST_F(Sim, FirmwareSingleImageAndFileSet) {
  open_com3("7100");
  ASSERT_EQ(lib_.ConfiguraModeloImpressora(5), 1);
  std::string payload(50000, '\0');
  std::mt19937 rng(7);
  for (auto& c : payload) c = static_cast<char>(rng());
  const std::string image = firmware_image(5, payload);
  int progress = -1;
  ASSERT_EQ(lib_.AtualizaFirmware2(write_file("fw.bin", image).c_str(), &progress), 1);
  EXPECT_EQ(progress, 100);
  EXPECT_EQ(vortek::test::read_text(dir_ / "fw" / "image.bin"), image);
  EXPECT_EQ(
      lib_.AtualizaFirmware2(write_file("other.bin", firmware_image(8, "x")).c_str(), &progress),
      -3);
  ASSERT_TRUE(sim_->fault("refuse-firmware"));
  EXPECT_EQ(lib_.AtualizaFirmware2((dir_ / "fw.bin").c_str(), &progress), -1);
  ASSERT_TRUE(sim_->fault("accept-firmware"));

  const std::string boot(9000, 'b'), data(3000, 'd');
  ASSERT_EQ(lib_.VortekInitFilesTransmit(12000), 1);
  ASSERT_EQ(lib_.VortekSendFile(write_file("boot", boot).c_str(), "boot.bin", 0, &progress), 1);
  EXPECT_EQ(progress, 75);
  ASSERT_EQ(lib_.VortekSendFile(write_file("data", data).c_str(), "data.bin", 0, &progress), 1);
  EXPECT_EQ(progress, 100);
  EXPECT_EQ(lib_.VortekMountBootFile("nothing.bin"), -1);
  EXPECT_EQ(lib_.VortekMountBootFile("boot.bin"), 1);
  EXPECT_EQ(lib_.VortekEOT(), 1);
  EXPECT_EQ(vortek::test::read_text(dir_ / "fw" / "boot.bin"), boot);
  EXPECT_EQ(vortek::test::read_text(dir_ / "fw" / "data.bin"), data);
}

TEST_F(Sim, PrinterGoingSilentMidJobFailsWithinTheLimit) {
  start("7100", {"--tcp", "0", "--slow", "40000"});
  ASSERT_EQ(lib_.SetTcpPort(sim_->tcp_port()), 1);
  ASSERT_EQ(lib_.IniciaPorta("127.0.0.1"), 1);
  ASSERT_EQ(lib_.ConfiguraModeloImpressora(5), 1);
  const std::string image = firmware_image(5, std::string(200000, 'f'));
  const std::string file = write_file("fw.bin", image);
  int progress = 0;
  std::atomic<int> result{-99};
  const auto start = std::chrono::steady_clock::now();
  std::thread job([&] { result = lib_.AtualizaFirmware2(file.c_str(), &progress); });
  // Once the transfer is under way (the progress is read while the call runs), the printer stops
  // answering.
  while (std::atomic_ref<int>(progress).load() < 10 && result == -99) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  sim_->say("silent");
  job.join();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result, 0);
  EXPECT_LT(std::atomic_ref<int>(progress).load(), 100);
  EXPECT_LT(took, std::chrono::seconds(30));
}

}  // namespace
