// The firmware group of the configuration page against the recording stand-in for the driver
// library: the calls of each procedure, the result boxes and the reconnect.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "janela_fixture.h"
#include "temporary_folder.h"
#include "write_zip.h"

using namespace printer_utility;
using namespace printer_utility::testing;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct FirmwareTest : PrincipalTest {
  // Every detection finds a VT-7100 LX.
  FirmwareTest() { qputenv("FAKE_VORTEK_GetProductCode", "407735220"); }
  // Chooses `arquivo` through "Carregar" with the model radio `modelo`; returns the filter asked.
  QString carregar(const char* modelo, const QString& arquivo) {
    QString filtro;
    janela().escolherArquivo = [&](const QString& f) {
      filtro = f;
      return arquivo;
    };
    w<QRadioButton>(modelo)->setChecked(true);
    w<QPushButton>("btoFirmware")->click();
    return filtro;
  }
  void atualizar() {
    fake.reset();
    dialogs.shown.clear();
    w<QPushButton>("btoAtualizarFirm")->click();
  }
  // The log from the first call named `from` on.
  std::string logDesde(const std::string& from) {
    const std::string log = fake.log();
    const auto at = log.find(from);
    return at == std::string::npos ? std::string() : log.substr(at);
  }
};

TEST_F(FirmwareTest, UpdateWithoutAFileAsksForOne) {
  mostrar();
  atualizar();
  EXPECT_EQ(dialogs.shown,
            std::vector<std::string>{"message: A firmware must be loaded before updating!"});
  EXPECT_EQ(fake.log(), "");
}

TEST_F(FirmwareTest, CancelledDialogKeepsTheChoice) {
  mostrar();
  EXPECT_EQ(carregar("RD_OP_VT7100", "/firmware/vt7100.bin"), "bin Files (*.bin)");
  EXPECT_EQ(carregar("RD_OP_VT7300", ""), "zip Files (*.zip)");
  EXPECT_EQ(w<QLabel>("lblFirmware")->text(), "vt7100.bin");
}

TEST_F(FirmwareTest, SingleImageIsSentByTheWorkerThenTheLinkReopens) {
  mostrar();
  w<QRadioButton>("rdbEthernet")->setChecked(true);
  const char* ip[] = {"EdtIPConf1", "EdtIPConf2", "EdtIPConf3", "EdtIPConf4"};
  const char* partes[] = {"127", "0", "0", "1"};
  for (int i = 0; i < 4; ++i) w<QLineEdit>(ip[i])->setText(partes[i]);
  carregar("RD_OP_VT7100", "/firmware/vt7100.bin");
  EXPECT_EQ(w<QLabel>("lblFirmware")->text(), "vt7100.bin");
  atualizar();
  // The worker connects, sends, closes; then the restart note and the reconnect.
  const std::string log = logDesde("AtualizaFirmware2");
  EXPECT_THAT(log, HasSubstr("AtualizaFirmware2(/firmware/vt7100.bin)\nFechaPorta()\n"));
  EXPECT_THAT(log, HasSubstr("ForceUSBPortOpen(0)\n"));
  EXPECT_THAT(fake.log().substr(0, fake.log().find("AtualizaFirmware2")), HasSubstr("SetTcpPort"));
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.front(),
            "message: The printer needs to be restarted.\r\nPlease, power it off and power on "
            "again in order to proceed");
  EXPECT_TRUE(janela().isEnabled());
}

TEST_F(FirmwareTest, FailedResultsShowTheirBoxAndLeaveTheLinkClosed) {
  struct Case {
    const char* modelo;
    int result;
    const char* shown;
  } cases[] = {
      {"RD_OP_VT5600", -3, "dialog: Read Error\r\nThe selected file is not valid."},
      {"RD_OP_VT7100", -3, "dialog: Read Error"},
      {"RD_OP_VT7100", -2, "dialog: File not found"},
      {"RD_OP_VT7100", -1, "dialog: Execution error"},
      {"RD_OP_VT5600", 0, "dialog: Communication error"},
  };
  mostrar();
  for (const Case& c : cases) {
    carregar(c.modelo, "/firmware/image.bin");
    fake.reset();
    fake.script("AtualizaFirmware2", c.result);
    dialogs.shown.clear();
    w<QPushButton>("btoAtualizarFirm")->click();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{c.shown}) << c.result;
    EXPECT_THAT(fake.log(), Not(HasSubstr("ForceUSBPortOpen"))) << c.result;
  }
}

TEST_F(FirmwareTest, FileSetIsUnpackedSentMountedAndTheFolderRemoved) {
  firmware::TemporaryFolder sandbox;
  const auto zip = sandbox.path() / "vt7300.zip";
  firmware::zip_test::writeZip(zip, {{"fw/app.elf", "ELF"}, {"version.ver", "1.0"}});
  mostrar();
  carregar("RD_OP_VT7300", QString::fromStdString(zip.string()));
  atualizar();
  const std::string log = logDesde("VortekInitFilesTransmit");
  const auto inicio = log.find("VortekSendFile(") + 15;
  const std::string local = log.substr(inicio, log.find(',', inicio) - inicio);
  EXPECT_THAT(local, HasSubstr("/fw/app.elf"));
  const std::string fim = "ForceUSBPortOpen(0)\n";
  ASSERT_NE(log.find(fim), std::string::npos) << log;
  EXPECT_EQ(log.substr(0, log.find(fim) + fim.size()),
            "VortekInitFilesTransmit(6)\nVortekSendFile(" + local +
                ",flash/tmp/app.elf,0)\nVortekMountBootFile(flash/tmp/app.elf)\nVortekEOT()\n"
                "ComandoTX(1D F8 46)\nFechaPorta()\nFechaPorta()\nForceUSBPortOpen(0)\n");
  // The private folder goes once the set is sent.
  EXPECT_FALSE(std::filesystem::exists(local));
  EXPECT_TRUE(dialogs.shown.empty() ||
              dialogs.shown.front().find("restarted") == std::string::npos);
}

TEST_F(FirmwareTest, ArchiveWithAClimbingEntryIsRefused) {
  firmware::TemporaryFolder sandbox;
  const auto zip = sandbox.path() / "bad.zip";
  firmware::zip_test::writeZip(zip, {{"../evil.elf", "x"}});
  mostrar();
  carregar("RD_OP_VT7300", QString::fromStdString(zip.string()));
  atualizar();
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"message: Execution error"});
  EXPECT_THAT(fake.log(), Not(HasSubstr("VortekInitFilesTransmit")));
  // Unpacking happens below the system's temporary folder: nothing climbed out of it.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "evil.elf"));
  EXPECT_TRUE(janela().isEnabled());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
