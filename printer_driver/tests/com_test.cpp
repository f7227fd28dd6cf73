// Windows builds: the DLL loaded by name, talking to the printer simulator behind a COM port (under
// Wine a pseudo-terminal the Windows leg links into the prefix's dosdevices). VORTEK_TEST_COM names
// the port, VORTEK_TEST_FIRMWARE_DIR the simulator's firmware folder; without them the tests skip.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "VortekPrinters.h"
#include "fixtures.h"
#include "platform/dynamic_library.h"

namespace {

struct Exports {
#define VORTEK_EXPORT(name) decltype(&::name) name = nullptr;
#include "exports_list.h"
#undef VORTEK_EXPORT
};

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ComPort : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(dll_.open(platform::DynamicLibrary::file_name("VortekPrinters"))) << dll_.error();
#define VORTEK_EXPORT(n)                        \
  lib_.n = dll_.function<decltype(lib_.n)>(#n); \
  ASSERT_NE(lib_.n, nullptr) << #n;
#include "exports_list.h"
#undef VORTEK_EXPORT
  }
  void SetUp() override {
    port_ = env("VORTEK_TEST_COM");
    if (port_.empty()) GTEST_SKIP() << "VORTEK_TEST_COM not set";
    ASSERT_EQ(lib_.IniciaPorta(port_.c_str()), 1);
  }
  void TearDown() override {
    if (lib_.FechaPorta) lib_.FechaPorta();
  }
  static std::string write_file(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
    return name;
  }

  static platform::DynamicLibrary dll_;
  static Exports lib_;
  std::string port_;
};

platform::DynamicLibrary ComPort::dll_;
Exports ComPort::lib_;

TEST_F(ComPort, QueriesStatusAndCommandSet) {
  char code[10];
  ASSERT_EQ(lib_.GetProductCode(code, 10), 1);
  EXPECT_EQ(std::string(code, 10), "407735220 ");
  EXPECT_EQ(lib_.TempCommandSet(1), 1);
  EXPECT_EQ(lib_.TempCommandRestore(), 1);
  std::array<unsigned char, 4> status{};
  ASSERT_EQ(lib_.LeituraStatusEstendido(status.data()), 1);
  EXPECT_EQ(status, (std::array<unsigned char, 4>{0x01, 0x80, 0x00, 0x03}));
  EXPECT_EQ(lib_.Le_Status_Gaveta(), 2);
  char log[700];
  EXPECT_EQ(lib_.LerLogInformacao(log), 1);
  EXPECT_EQ(lib_.ConfigFlowControl(0), 1);
  EXPECT_EQ(lib_.ConfiguraTaxaSerial(115200), 1);
  EXPECT_EQ(lib_.GetProductCode(code, 10), 1);
  EXPECT_EQ(lib_.FechaPorta(), 1);
  EXPECT_EQ(lib_.GetProductCode(code, 10), 0);
}

TEST_F(ComPort, SymbolsAndPictures) {
  ASSERT_EQ(lib_.ConfiguraCodigoBarras(162, 0, 0, 0, 0), 1);
  EXPECT_EQ(lib_.ImprimeCodigoBarrasEAN13("1234567890120"), -2);
  // The Windows leg reads this one back from the simulator's page.
  ASSERT_EQ(lib_.ImprimeCodigoQRCODE(1, 4, 0, 2, 1, "123ABC"), 1);
  ASSERT_EQ(lib_.AcionaGuilhotina(1), 1);
  // Black and white diagonals, in both ditherings.
  const std::string bmp = vortek::test::bmp24(2, 2, [](int x, int y) { return x == y ? 0 : 255; });
  const std::string file = write_file("vortek-com-test.bmp", bmp);
  for (int mode : {0, 1}) {
    ASSERT_EQ(lib_.SelectDithering(mode), 1);
    EXPECT_EQ(lib_.ImprimeBitmap(file.c_str(), 1), 1);
  }
  EXPECT_EQ(lib_.ImprimeBitmap("no-such-picture.bmp", 1), -2);
}

TEST_F(ComPort, FirmwareImageArrivesWhole) {
  const std::string dir = env("VORTEK_TEST_FIRMWARE_DIR");
  if (dir.empty()) GTEST_SKIP() << "VORTEK_TEST_FIRMWARE_DIR not set";
  std::string payload(20000, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 31 + 7);
  const std::string image = vortek::test::firmware_image(5, payload);
  ASSERT_EQ(lib_.ConfiguraModeloImpressora(5), 1);
  int progress = -1;
  ASSERT_EQ(lib_.AtualizaFirmware2(write_file("vortek-com-test.bin", image).c_str(), &progress), 1);
  EXPECT_EQ(progress, 100);
  EXPECT_EQ(read_text(dir + "\\image.bin"), image);
}

}  // namespace
