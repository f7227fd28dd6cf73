// The simulated printer driven with raw bytes over loopback TCP and pseudo-terminals, as the
// driver library and the agent drive it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <zbar.h>

#include <arpa/inet.h>
#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "printer.h"
#include "transport.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using vortek_sim::Bytes;

namespace {

// Pages are drawn with Qt's fonts, which want an application object.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vortek_printer_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override {
    app_.reset();
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("vortek-printer-" + std::to_string(::getpid())),
                   ec);
  }

 private:
  std::unique_ptr<QGuiApplication> app_;
};
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

constexpr auto kLimit = std::chrono::seconds(10);  // generous: the machine may be loaded

fs::path fresh_dir(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : test)
    if (c == '/') c = '_';
  const fs::path dir =
      fs::temp_directory_path() / ("vortek-printer-" + std::to_string(::getpid())) / test / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Reads exactly n bytes from fd, or what came before the limit.
std::string read_n(int fd, size_t n, std::chrono::milliseconds limit = kLimit) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (got.size() < n) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[4096];
    const ssize_t k = ::read(fd, buf, std::min(sizeof buf, n - got.size()));
    if (k <= 0) break;
    got.append(buf, static_cast<size_t>(k));
  }
  return got;
}

void write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t k = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (k < 0 && (errno == EINTR || errno == EAGAIN)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    ASSERT_GT(k, 0) << std::strerror(errno);
    done += static_cast<size_t>(k);
  }
}

class TcpClient {
 public:
  explicit TcpClient(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ~TcpClient() { ::close(fd_); }
  void send(const std::string& bytes) { write_all(fd_, bytes); }
  std::string ask(const std::string& bytes, size_t reply_size) {
    send(bytes);
    return read_n(fd_, reply_size);
  }
  // Waits until every byte sent has been handled (pages written included).
  void sync() { EXPECT_EQ(ask("\x1D\xF9\x59\x5A"s, 1), "\x5A"); }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// A printer on a loopback port with its folders in a fresh temporary folder.
struct Sim {
  explicit Sim(vortek_sim::Model model = vortek_sim::Model::Vt7300, fs::path state = {}) {
    dir = fresh_dir("sim");
    vortek_sim::PrinterOptions o;
    o.model = model;
    o.pages_dir = dir / "pages";
    o.journal = dir / "journal.txt";
    o.firmware_dir = dir / "firmware";
    o.state_dir = state.empty() ? dir / "state" : state;
    printer = std::make_unique<vortek_sim::Printer>(o);
    tcp = std::make_unique<vortek_sim::TcpLink>(*printer, 0);
    client = std::make_unique<TcpClient>(tcp->port());
  }
  std::vector<fs::path> pages() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir / "pages"))
      if (e.path().extension() == ".png") found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
  }
  // Prints job, cuts and returns the single page it made.
  QImage print(const std::string& job) {
    const size_t before = pages().size();
    client->send(job + "\x1B\x69");
    client->sync();
    const auto all = pages();
    EXPECT_EQ(all.size(), before + 1);
    return all.size() > before ? QImage(QString::fromStdString(all.back().string())) : QImage();
  }
  std::string journal() const {
    std::ifstream in(dir / "journal.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
  std::unique_ptr<vortek_sim::Printer> printer;
  std::unique_ptr<vortek_sim::TcpLink> tcp;
  std::unique_ptr<TcpClient> client;
};

std::string u16(size_t n) { return {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)}; }

std::string u32(uint32_t n) {
  return {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
          static_cast<char>(n >> 24)};
}

uint32_t crc32(const std::string& s) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : s) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<std::string> decode(const QImage& page) {
  using namespace zbar;
  const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
  std::string pixels;
  for (int y = 0; y < gray.height(); ++y)
    pixels.append(reinterpret_cast<const char*>(gray.constScanLine(y)),
                  static_cast<size_t>(gray.width()));
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
  zbar_image_t* image = zbar_image_create();
  zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image, static_cast<unsigned>(gray.width()),
                      static_cast<unsigned>(gray.height()));
  zbar_image_set_data(image, pixels.data(), pixels.size(), nullptr);
  zbar_scan_image(scanner, image);
  std::vector<std::string> found;
  for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
    found.emplace_back(zbar_symbol_get_data(s));
  zbar_image_destroy(image);
  zbar_image_scanner_destroy(scanner);
  return found;
}

// Columns holding a dark pixel: [first, last], or {-1, -1} for a blank picture.
std::pair<int, int> ink_columns(const QImage& image) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

int dark_pixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

const std::string kProduct = "\x1D\xF9\x50"s, kCommandSet = "\x1D\xF9\x43\x00"s,
                  kKanji = "\x1D\xF9\x41\x00"s, kStatus = "\x1D\xF9\x53"s,
                  kSettings = "\x1D\xF9\x43\x01"s, kLog = "\x1D\xF9\x4C"s;

struct ModelCase {
  vortek_sim::Model model;
  std::string product, kanji;
};

class VortekModelQueries : public ::testing::TestWithParam<ModelCase> {};

TEST_P(VortekModelQueries, AnswerAsTheModel) {
  Sim sim(GetParam().model);
  auto& c = *sim.client;
  EXPECT_EQ(c.ask(kProduct, 10), GetParam().product);
  EXPECT_EQ(c.ask(kCommandSet, 1), "\x00"s);
  EXPECT_EQ(c.ask(kKanji, 1), GetParam().kanji);
  EXPECT_EQ(c.ask(kStatus, 4), "\x01\x80\x00\x03"s);
  const std::string log = c.ask(kLog, 700);
  ASSERT_EQ(log.size(), 700u);
  EXPECT_EQ(log.find(vortek_sim::model_name(GetParam().model) + " log\r\n"), 0u);
  EXPECT_NE(log.find("\r\n"), std::string::npos);
  EXPECT_EQ(log.back(), ' ');
  EXPECT_EQ(c.ask(kSettings, 34).size(), 34u);
  // Nothing more than the replies came back.
  EXPECT_EQ(read_n(c.fd(), 1, std::chrono::milliseconds(100)), "");
}

INSTANTIATE_TEST_SUITE_P(Models, VortekModelQueries,
                         ::testing::Values(ModelCase{vortek_sim::Model::Vt7100, "407735220 ", "E"},
                                           ModelCase{vortek_sim::Model::Vt7300, "VT-7300 LX", "E"},
                                           ModelCase{vortek_sim::Model::Vt5600, "VT-5600LX ",
                                                     "N"}));

struct FaultCase {
  const char* word;
  std::string status;  // extended status
  uint8_t real_time;   // 10 04 01
};

class VortekFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(VortekFaults, ShowInTheStatus) {
  Sim sim;
  ASSERT_TRUE(sim.printer->fault(GetParam().word));
  EXPECT_EQ(sim.client->ask(kStatus, 4), GetParam().status);
  EXPECT_EQ(sim.client->ask("\x10\x04\x01"s, 1),
            std::string(1, static_cast<char>(GetParam().real_time)));
}

INSTANTIATE_TEST_SUITE_P(Words, VortekFaults,
                         ::testing::Values(FaultCase{"cover-open", "\x01\x00\x00\x03"s, 0x12},
                                           FaultCase{"paper-out", "\x01\xA0\x00\x03"s, 0x12},
                                           FaultCase{"paper-near-end", "\x01\x82\x00\x03"s, 0x12},
                                           FaultCase{"cutter-error", "\x01\x80\x08\x03"s, 0x12},
                                           FaultCase{"high-temperature", "\x01\x80\x00\x04"s, 0x12},
                                           FaultCase{"off-line", "\x09\x80\x00\x03"s, 0x1A},
                                           FaultCase{"power-off", "\x00\x00\x00\x00"s, 0x12},
                                           FaultCase{"drawer-open", "\x01\x80\x00\x03"s, 0x16}));

TEST(VortekPrinter, SilentAnswersNothingButStillListens) {
  Sim sim;
  ASSERT_TRUE(sim.printer->fault("silent"));
  sim.client->send(kProduct +
                   "\x1B\x45"
                   "quiet\n");
  EXPECT_EQ(read_n(sim.client->fd(), 1, std::chrono::milliseconds(300)), "");
  ASSERT_TRUE(sim.printer->fault("answer"));
  EXPECT_EQ(sim.client->ask(kProduct, 10), "VT-7300 LX");
  EXPECT_NE(sim.journal().find("text \"quiet\""), std::string::npos);
}

TEST(VortekPrinter, NoPaperPrintsNothing) {
  Sim sim;
  ASSERT_TRUE(sim.printer->fault("paper-out"));
  sim.client->send("nothing to see\n\x1B\x69"s);
  sim.client->sync();
  EXPECT_TRUE(sim.pages().empty());
}

TEST(VortekPrinter, SettingsReplyFollowsTheCommands) {
  Sim sim;
  auto& c = *sim.client;
  c.send(
      "\x1B\x2D\x01"            // underline
      "\x1B\x45"                // bold (ESC/Vort)
      "\x1B\x34"                // italic
      "\x1B\x61\x01"            // centre
      "\x1D\xF9\x2B\x33"        // intensity "3"
      "\x1D\xF9\x37\x15"        // code page 862
      "\x1C\x26"                // Kanji on
      "\x1C\x53\x2C\x07"s);     // Kanji spacing right 44, left 7
  c.send("\x1B\x21\x05\x01"s);  // double width on (four bytes)
  const std::string r = c.ask(kSettings, 34);
  ASSERT_EQ(r.size(), 34u);
  EXPECT_EQ(r[2], 1);
  EXPECT_EQ(r[3], 1);
  EXPECT_EQ(r[4], 1);
  EXPECT_EQ(r[5], 1);
  EXPECT_EQ(r[6], 0);
  EXPECT_EQ(r[9], 14);  // CODEPAGE_862
  EXPECT_EQ(r[11], 3);
  EXPECT_EQ(r[12], 1);
  EXPECT_EQ(r[27], 1);
  EXPECT_EQ(r[32], 44);
  EXPECT_EQ(r[33], 7);
  c.send("\x1B\x40\x1C\x2E"s);
  const std::string after = c.ask(kSettings, 34);
  EXPECT_EQ(after[3], 0);
  EXPECT_EQ(after[11], 3);  // a saved setting outlives initialise
}

TEST(VortekPrinter, TemporaryCommandSetAndRestore) {
  Sim sim;
  auto& c = *sim.client;
  c.send("\x1D\xF9\x35\x01"s);  // saved: ESC/POS
  EXPECT_EQ(c.ask(kCommandSet, 1), "\x01"s);
  EXPECT_EQ(c.ask("\x1D\xF9\x54\x00"s, 1), "\x00"s);
  EXPECT_EQ(c.ask(kCommandSet, 1), "\x00"s);
  EXPECT_EQ(c.ask("\x1D\xF9\x52"s, 1), "\x01"s);
  EXPECT_EQ(c.ask("\x1D\xF9\x54\x00"s, 1), "\x00"s);
  c.send("\x1D\xF8\x46"s);  // a restart forgets the temporary set
  EXPECT_EQ(c.ask(kCommandSet, 1), "\x01"s);
}

// A 16 x 16 logo: left half black.
std::string logo_data() {
  std::string d;
  for (int col = 0; col < 16; ++col) d += col < 8 ? "\xFF\xFF"s : "\x00\x00"s;
  return d;
}

TEST(VortekPrinter, NonVolatileLogosSurviveARestartVolatileOnesDoNot) {
  const fs::path state = fresh_dir("state");
  {
    Sim first(vortek_sim::Model::Vt7300, state);
    first.client->send("\x1C\x71\x01"s + u16(2) + u16(2) + logo_data());
    first.client->send("\x1D\x2A\x02\x02"s + logo_data());
    first.client->sync();
  }
  Sim second(vortek_sim::Model::Vt7300, state);
  const QImage page = second.print("\x1C\x70\x01\x00"s);
  ASSERT_FALSE(page.isNull());
  const auto [first_col, last_col] = ink_columns(page);
  EXPECT_EQ(last_col - first_col + 1, 8);  // the black half of the logo
  EXPECT_EQ(dark_pixels(page), 8 * 16);
  // The volatile logo went with the restart: printing it prints nothing.
  second.client->send("\x1D\x2F\x00\x1B\x69"s);
  second.client->sync();
  EXPECT_EQ(second.pages().size(), 1u);
  // Defined again it prints, until the printer restarts.
  second.client->send("\x1D\x2A\x02\x02"s + logo_data() + "\x1D\x2F\x00\x1B\x69"s);
  second.client->sync();
  EXPECT_EQ(second.pages().size(), 2u);
  second.client->send("\x1D\xF8\x46\x1D\x2F\x00\x1B\x69"s);
  second.client->sync();
  EXPECT_EQ(second.pages().size(), 2u);
}

std::string firmware_image(int model, const std::string& payload) {
  return "VTFW"s + static_cast<char>(model) + "\0\0\0"s +
         u32(static_cast<uint32_t>(payload.size())) + u32(crc32(payload)) + payload;
}

// Sends an image as the library does; returns the replies.
std::string send_image(TcpClient& c, const std::string& image) {
  std::string replies = c.ask("\x1D\xF9\x55\x01"s + u32(static_cast<uint32_t>(image.size())), 1);
  if (replies != "\x06") return replies;
  for (size_t at = 0; at < image.size(); at += 4096) {
    const std::string block = image.substr(at, 4096);
    replies += c.ask("\x1D\xF9\x55\x02"s + u16(block.size()) + block, 1);
  }
  return replies + c.ask("\x1D\xF9\x55\x03"s + u32(crc32(image)), 1);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(VortekPrinter, FirmwareImageIsSavedByteForByte) {
  Sim sim;
  std::string payload(10000, '\0');
  std::mt19937 random(7);
  for (char& b : payload) b = static_cast<char>(random());
  const std::string image = firmware_image(6, payload);
  const std::string replies = send_image(*sim.client, image);
  EXPECT_EQ(replies, std::string(2 + (image.size() + 4095) / 4096, '\x06'));
  EXPECT_EQ(read_file(sim.dir / "firmware" / "image.bin"), image);
}

TEST(VortekPrinter, FirmwareForAnotherModelOrRefusedGetsNak) {
  Sim sim;
  const std::string other = firmware_image(8, "payload");
  EXPECT_EQ(send_image(*sim.client, other).back(), '\x15');
  std::string damaged = firmware_image(6, "payload");
  damaged.back() ^= 1;  // payload no longer matches its checksum
  EXPECT_EQ(send_image(*sim.client, damaged).back(), '\x15');
  EXPECT_FALSE(fs::exists(sim.dir / "firmware" / "image.bin"));
  // More than the flash holds is refused at once.
  EXPECT_EQ(sim.client->ask("\x1D\xF9\x55\x01\xFF\xFF\xFF\xFF"s, 1), "\x15");
  ASSERT_TRUE(sim.printer->fault("refuse-firmware"));
  EXPECT_EQ(send_image(*sim.client, firmware_image(6, "payload")), "\x15");
}

TEST(VortekPrinter, FirmwareFileSetIsSavedByName) {
  Sim sim;
  auto& c = *sim.client;
  const std::string file(5000, 'k');
  const std::string name = "flash/tmp/kernel.elf";  // the printer's own folders
  EXPECT_EQ(c.ask("\x1D\xF9\x55\x10"s + u32(5000), 1), "\x06");
  for (const std::string bad : {"../bad", "/bad", "a/../../bad", "a\\bad", "c:bad"}) {
    EXPECT_EQ(c.ask("\x1D\xF9\x55\x11"s + static_cast<char>(bad.size()) + bad + u32(1), 1), "\x15")
        << bad;
  }
  EXPECT_EQ(c.ask("\x1D\xF9\x55\x11"s + static_cast<char>(name.size()) + name + u32(5000), 1),
            "\x06");
  EXPECT_EQ(c.ask("\x1D\xF9\x55\x02"s + u16(4096) + file.substr(0, 4096), 1), "\x06");
  EXPECT_EQ(c.ask("\x1D\xF9\x55\x02"s + u16(904) + file.substr(4096), 1), "\x06");
  EXPECT_EQ(c.ask("\x1D\xF9\x55\x12"s + u32(crc32(file)), 1), "\x06");
  EXPECT_EQ(c.ask("\x1D\xF9\x55\x13\x05"s + "other", 1), "\x15");
  EXPECT_EQ(c.ask("\x1D\xF9\x55\x13"s + static_cast<char>(name.size()) + name, 1), "\x06");
  EXPECT_EQ(c.ask("\x1D\xF9\x55\x14"s, 1), "\x06");
  EXPECT_EQ(read_file(sim.dir / "firmware" / name), file);
  EXPECT_FALSE(fs::exists(sim.dir / "bad"));
}

struct SymbolCase {
  const char* name;
  std::string job;
  std::vector<std::string> data;  // what zbar reads, in its order
};

const std::string kUrl = "https://example.com/r?id=42";

class VortekSymbols : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(VortekSymbols, DecodeFromThePage) {
  Sim sim;
  const QImage page = sim.print(GetParam().job);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(decode(page), GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, VortekSymbols,
    ::testing::Values(
        SymbolCase{"qr_escpos",
                   "\x1D\x28\x6B\x04\x00\x31\x41\x32\x00\x1D\x28\x6B\x03\x00\x31\x43\x04"
                   "\x1D\x28\x6B\x03\x00\x31\x45\x30\x1D\x28\x6B"s +
                       u16(kUrl.size() + 3) + "\x31\x50\x30" + kUrl +
                       "\x1D\x28\x6B\x03\x00\x31\x51\x30"s,
                   {kUrl}},
        // The agent's VORTEK-family receipt QR code.
        SymbolCase{"qr_escvort",
                   "\x1B\x61\x01\x1D\x6B\x51\x02\x06\x08\x01"s + u16(kUrl.size()) + kUrl,
                   {kUrl}},
        SymbolCase{"ean13",
                   "\x1D\x68\x50\x1D\x48\x02\x1D\x6B\x43\x0D"
                   "7891234567895"s,
                   {"7891234567895"}},
        SymbolCase{"code128", "\x1D\x6B\x49\x0C{BABC-123456"s, {"ABC-123456"}},
        // Without its start and stop characters CODABAR gets A and B.
        SymbolCase{"codabar",
                   "\x1D\x6B\x47\x08"
                   "123-4567"s,
                   {"A123-4567B"}},
        // ISBN as EAN-13 with its add-on; zbar joins the two.
        SymbolCase{"ean13_add_on",
                   "\x1D\x6B\x82\x13"
                   "9781565922921+90000"s,
                   {"978156592292190000"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VortekPrinter, RasterBandsPrintBitForBit) {
  Sim sim;
  std::mt19937 random(3);
  std::string bits(72 * 40, '\0');
  for (char& b : bits) b = static_cast<char>(random());
  // Two bands of 20 rows, one under the other.
  const QImage page = sim.print("\x1D\x76\x30\x00"s + u16(72) + u16(20) + bits.substr(0, 72 * 20) +
                                "\x1D\x76\x30\x00"s + u16(72) + u16(20) + bits.substr(72 * 20));
  ASSERT_EQ(page.width(), 576);
  ASSERT_EQ(page.height(), 40);
  int wrong = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 576; ++x) {
      const bool black =
          static_cast<uint8_t>(bits[static_cast<size_t>(y * 72 + x / 8)]) & (0x80 >> (x % 8));
      wrong += black != (qGray(page.pixel(x, y)) < 128);
    }
  EXPECT_EQ(wrong, 0);
}

// zbar reads no Micro QR: the symbol is checked by its size and finder pattern instead.
TEST(VortekPrinter, MicroQrGrowsFromTheVersionGivenToFitTheData) {
  Sim sim;
  const std::string setup =
      "\x1D\x28\x6B\x04\x00\x31\x41\x33\x00\x1D\x28\x6B\x03\x00\x31\x43\x06"
      "\x1D\x28\x6B\x03\x00\x31\x42\x01"s;
  auto print = [&](const std::string& data) {
    return sim.print(setup + "\x1D\x28\x6B"s + u16(data.size() + 3) + "\x31\x50\x30" + data +
                     "\x1D\x28\x6B\x03\x00\x31\x51\x30"s);
  };
  // M1 (11 modules) holds five digits; eight need M2 (13 modules). Six dots a module.
  for (const auto& [data, modules] : {std::pair{"1234"s, 11}, std::pair{"12345678"s, 13}}) {
    const QImage page = print(data);
    ASSERT_FALSE(page.isNull());
    const auto [x0, x1] = ink_columns(page);
    EXPECT_EQ(x1 - x0 + 1, modules * 6) << data;
    int y0 = 0;
    while (y0 < page.height() && qGray(page.pixel(x0, y0)) >= 128) ++y0;
    auto dark = [&](int mx, int my) {
      return qGray(page.pixel(x0 + mx * 6 + 3, y0 + my * 6 + 3)) < 128;
    };
    // The finder: dark ring, light ring, dark centre, then the light separator.
    EXPECT_TRUE(dark(0, 0) && dark(6, 6) && dark(3, 3));
    EXPECT_FALSE(dark(1, 1) || dark(5, 5) || dark(7, 3));
  }
}

TEST(VortekPrinter, TextRendersWithItsStyle) {
  Sim sim;
  const QImage normal = sim.print("WWWWWW\n"s);
  const QImage wide = sim.print("\x1B\x21\x20WWWWWW\n"s);
  const QImage bold = sim.print("\x1B\x45WWWWWW\n"s);
  const QImage centred = sim.print("\x1B\x61\x01WWWWWW\n"s);
  ASSERT_FALSE(normal.isNull() || wide.isNull() || bold.isNull() || centred.isNull());
  EXPECT_EQ(normal.width(), 576);
  const auto [n0, n1] = ink_columns(normal);
  const auto [w0, w1] = ink_columns(wide);
  ASSERT_GE(n0, 0);
  EXPECT_LT(n1, 6 * 12);  // six cells of the 12-dot font
  EXPECT_NEAR(w1 - w0, 2 * (n1 - n0), 12);
  EXPECT_GT(dark_pixels(bold), dark_pixels(normal) * 11 / 10);
  const auto [c0, c1] = ink_columns(centred);
  EXPECT_NEAR((c0 + c1) / 2, 288, 12);
}

TEST(VortekPrinter, JournalRecordsDecodedCommands) {
  Sim sim;
  sim.client->ask(kProduct, 10);
  sim.client->send("\x1D\x68\x50Hi\n\x1D\xF9\x44\x01\x05"s);
  sim.client->sync();
  const std::string j = sim.journal();
  for (const char* line : {"product-code\n", "barcode-height 50\n", "text \"Hi\"\n", "line-feed\n",
                           "buzzer-after-cut 01 05\n", "sync 5A\n"})
    EXPECT_NE(j.find(line), std::string::npos) << line;
}

TEST(VortekPrinter, UnknownCommandsSkipTwoBytes) {
  Sim sim;
  EXPECT_EQ(sim.client->ask("\x1D\xF9\x99"s + kProduct, 10), "VT-7300 LX");
  const std::string j = sim.journal();
  EXPECT_NE(j.find("unknown 1D F9\ntext \"\\x99\"\nproduct-code\n"), std::string::npos) << j;
}

TEST(VortekPrinter, AnswersOnAPseudoTerminal) {
  vortek_sim::PrinterOptions o;
  vortek_sim::Printer printer(o);
  vortek_sim::PtyLink link(printer, std::nullopt);
  const int fd = ::open(link.device().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
  write_all(fd, kProduct + kStatus);
  EXPECT_EQ(read_n(fd, 14), "VT-7300 LX\x01\x80\x00\x03"s);
  ::close(fd);
}

// The program itself: ready line, a pty linked into a folder, Zigbee frames, faults on stdin.
TEST(VortekPrinterProgram, ZigbeeOnALinkedPtyWithFaultsFromStandardInput) {
  const fs::path dir = fresh_dir("program");
  const fs::path link = dir / "devices" / "com3";
  int to_child[2], from_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(from_child), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(to_child[0], 0);
    ::dup2(from_child[1], 1);
    ::close(to_child[1]);
    ::close(from_child[0]);
    ::execl(VORTEK_PRINTER_BIN, VORTEK_PRINTER_BIN, "--model", "5600", "--link", link.c_str(),
            "--zigbee-mac", "12:34:56", nullptr);
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  std::string out;
  while (out.find('\n') == std::string::npos) {
    const std::string more = read_n(from_child[0], 1);
    if (more.empty()) break;
    out += more;
  }
  EXPECT_NE(out.find("VT-5600 LX ready on /dev/"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_symlink(link));

  const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
  auto frame = [](const std::string& address, const std::string& payload) {
    std::string f = "\x7E"s + address + u16(payload.size()) + payload;
    unsigned sum = 0;
    for (size_t i = 1; i < f.size(); ++i) sum += static_cast<unsigned char>(f[i]);
    return f + static_cast<char>(0xFF - (sum & 0xFF));
  };
  const std::string ours = "\x12\x34\x56"s;
  // A frame for another printer is dropped; ours is answered in a frame from our address.
  write_all(fd, frame("\x12\x34\x57"s, kProduct) + frame(ours, kProduct));
  EXPECT_EQ(read_n(fd, 17), frame(ours, "VT-5600LX "));
  write_all(to_child[1], "cover-open\n");
  std::string said;
  while (said.find("fault cover-open") == std::string::npos) {
    const std::string more = read_n(from_child[0], 1);
    if (more.empty()) break;
    said += more;
  }
  write_all(fd, frame(ours, kStatus));
  EXPECT_EQ(read_n(fd, 11), frame(ours, "\x01\x00\x00\x03"s));
  ::close(fd);

  write_all(to_child[1], "quit\n");
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  ::close(to_child[1]);
  ::close(from_child[0]);
}

}  // namespace
