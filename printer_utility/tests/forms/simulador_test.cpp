// The main window with the real VortekPrinters and the printer simulator on a pseudo-terminal
// mapped as COM3: the serial apply connects and detects each model; a cover opened on the printer
// shows in the footer after a command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>

#include "UnitPrincipal.h"
#include "test_doubles.h"
#include "vortek_library.h"
#include "write_zip.h"

using namespace printer_utility;
using namespace printer_utility::testing;

namespace {

class Simulador {
 public:
  Simulador(const QString& modelo, const QString& link, const QStringList& mais = {}) {
    processo_.setProgram(QStringLiteral(VORTEK_SIMULATOR));
    processo_.setArguments(QStringList{"--model", modelo, "--link", link} + mais);
    processo_.start();
  }
  ~Simulador() {
    processo_.write("quit\n");
    if (!processo_.waitForFinished(10000)) processo_.kill();
  }
  // Waits for an output line holding `texto`.
  bool esperar(const QString& texto) {
    return QTest::qWaitFor(
        [&] {
          saida_ += QString::fromUtf8(processo_.readAllStandardOutput());
          return saida_.contains(texto);
        },
        20000);
  }
  bool falha(const QString& palavra) {
    processo_.write((palavra + "\n").toUtf8());
    return esperar("fault " + palavra);
  }

 private:
  QProcess processo_;
  QString saida_;
};

// The firmware's waits for the printer (a second and more) pass at once; shorter pauses are real.
class RelogioCurto : public Clock {
 public:
  void sleep_ms(int ms) override {
    if (ms < 1000) sistema_.sleep_ms(ms);
  }
  bool wait_ms(int ms, std::stop_token stop) override { return sistema_.wait_ms(ms, stop); }

 private:
  SystemClock sistema_;
};

uint32_t crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// A single firmware image of the driver's format for the model code.
std::string imagemFirmware(char modelo, const std::string& payload) {
  return std::string("VTFW") + modelo + std::string(3, '\0') +
         le32(static_cast<uint32_t>(payload.size())) + le32(crc32(payload)) + payload;
}

std::string lerArquivo(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below a folder, relative name to contents.
std::map<std::string, std::string> arquivos(const std::filesystem::path& folder) {
  std::map<std::string, std::string> out;
  if (!std::filesystem::exists(folder)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file())
      out[std::filesystem::relative(e.path(), folder).generic_string()] = lerArquivo(e.path());
  return out;
}

struct SimuladorTest : ::testing::TestWithParam<std::pair<const char*, const char*>> {
  static void SetUpTestSuite() {
    ASSERT_TRUE(dispositivos.isValid());
    qputenv("TAVRINO_DEVICES", dispositivos.path().toUtf8());
    ASSERT_TRUE(driver.load(VORTEK_LIBRARY)) << driver.error();
  }
  template <typename T>
  T* w(TformPrincipal& janela, const char* name) {
    T* found = janela.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  static inline QTemporaryDir dispositivos;
  static inline VortekLibrary driver;
  SystemClock clock;
  RelogioCurto relogio;
  RecordingDialogs dialogs;
  DiskFolder folder{PRINTER_UTILITY_LANG_DIR};
  Traducao traducao{folder, nullptr};
  MemoryStore store;
};

TEST_P(SimuladorTest, SerialApplyDetectsTheModelAndTheFooterShowsAnOpenCover) {
  const auto [modelo, rotulo] = GetParam();
  Simulador simulador(modelo, dispositivos.filePath("com3"));
  ASSERT_TRUE(simulador.esperar("ready on"));

  Servicos servicos{driver, clock, dialogs, traducao, store, true};
  TformPrincipal janela(servicos);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  w<QRadioButton>(janela, "rdbSerial")->setChecked(true);
  w<QComboBox>(janela, "cmbPorta")->setEditText("COM3");
  QTest::mouseClick(w<QPushButton>(janela, "btoAplicarSerial"), Qt::LeftButton);

  for (const auto& shown : dialogs.shown) ADD_FAILURE() << shown;
  EXPECT_EQ(w<QLabel>(janela, "LB_PrinterID")->text(), rotulo);
  EXPECT_TRUE(w<QPushButton>(janela, "btoTabImpressao")->isEnabled());
  EXPECT_TRUE(w<QPushButton>(janela, "btoTabInfo")->isEnabled());
  EXPECT_FALSE(w<QLabel>(janela, "Label1")->isVisible());

  ASSERT_TRUE(simulador.falha("cover-open"));
  QTest::mouseClick(w<QPushButton>(janela, "btoAplicarImpressao"), Qt::LeftButton);
  EXPECT_TRUE(w<QLabel>(janela, "Label1")->isVisible());
  EXPECT_EQ(w<QLabel>(janela, "Label1")->text(), "Opened cover");
  janela.close();
}

TEST_P(SimuladorTest, FirmwareUpdateReachesThePrinterAndTheLinkComesBack) {
  const auto [modelo, rotulo] = GetParam();
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const std::filesystem::path base = pasta.path().toStdString();
  Simulador simulador(
      modelo, dispositivos.filePath("com3"),
      {"--firmware-dir", pasta.filePath("recebido"), "--journal", pasta.filePath("journal.txt")});
  ASSERT_TRUE(simulador.esperar("ready on"));

  Servicos servicos{driver, relogio, dialogs, traducao, store, true};
  TformPrincipal janela(servicos);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  w<QRadioButton>(janela, "rdbSerial")->setChecked(true);
  w<QComboBox>(janela, "cmbPorta")->setEditText("COM3");
  QTest::mouseClick(w<QPushButton>(janela, "btoAplicarSerial"), Qt::LeftButton);
  ASSERT_EQ(w<QLabel>(janela, "LB_PrinterID")->text(), rotulo);

  std::map<std::string, std::string> esperado;
  std::filesystem::path arquivo;
  if (std::string(modelo) == "7300") {
    arquivo = base / "vt7300.zip";
    firmware::zip_test::writeZip(arquivo, {{"fw/app.elf", "ELF application"},
                                           {"fonts/big.fnt", "font data"},
                                           {"version.ver", "2.0"}});
    esperado = {{"flash/tmp/app.elf", "ELF application"}, {"fonts/big.fnt", "font data"}};
  } else {
    arquivo = base / "image.bin";
    const std::string imagem =
        imagemFirmware(std::string(modelo) == "5600" ? 8 : 5, std::string(3000, 'f'));
    std::ofstream(arquivo, std::ios::binary) << imagem;
    esperado = {{"image.bin", imagem}};
  }
  janela.escolherArquivo = [&](const QString&) { return QString::fromStdString(arquivo); };
  QTest::mouseClick(w<QPushButton>(janela, "btoFirmware"), Qt::LeftButton);
  QTest::mouseClick(w<QPushButton>(janela, "btoAtualizarFirm"), Qt::LeftButton);

  for (const auto& shown : dialogs.shown) ADD_FAILURE() << shown;
  EXPECT_EQ(arquivos(base / "recebido"), esperado);
  if (std::string(modelo) == "7300") {
    const std::string journal = lerArquivo(base / "journal.txt");
    EXPECT_NE(journal.find("firmware-mount-boot-file \"flash/tmp/app.elf\""), std::string::npos)
        << journal;
    EXPECT_LT(journal.find("firmware-set-end"), journal.find("restart"));
  }
  // Reconnected and detected again.
  EXPECT_EQ(w<QLabel>(janela, "LB_PrinterID")->text(), rotulo);
  EXPECT_TRUE(janela.isEnabled());
  janela.close();
}

INSTANTIATE_TEST_SUITE_P(Modelos, SimuladorTest,
                         ::testing::Values(std::pair{"7300", "VT7300"}, std::pair{"5600", "VT5600"},
                                           std::pair{"7100", "VT-7100 LX"}));

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
