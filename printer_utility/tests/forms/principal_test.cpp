// The main window and its configuration page, offscreen, against the recording stand-in for the
// driver library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <thread>

#include "UnitPrincipal.h"
#include "fake_vortek.h"
#include "frameConfiguracao.h"
#include "test_doubles.h"
#include "unitAnimacao.h"

using namespace printer_utility;
using namespace printer_utility::testing;

namespace {

// Polling threads wait a few real milliseconds per run; protocol pauses do not wait.
class QuickClock : public Clock {
 public:
  void sleep_ms(int) override {}
  bool wait_ms(int, std::stop_token stop) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !stop.stop_requested();
  }
};

struct PrincipalTest : ::testing::Test {
  PrincipalTest() : folder(PRINTER_UTILITY_LANG_DIR), traducao(folder, nullptr) {}

  TformPrincipal& janela() {
    if (!principal) principal = std::make_unique<TformPrincipal>(servicos);
    return *principal;
  }
  template <typename T>
  T* w(const char* name) {
    T* found = janela().findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void mostrar() {
    janela().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela()));
  }
  const SettingValue* escrito(const std::string& name) {
    const SettingValue* last = nullptr;
    for (const auto& [n, v] : store.writes)
      if (n == name) last = &v;
    return last;
  }

  FakeVortek fake;
  QuickClock clock;
  RecordingDialogs dialogs;
  DiskFolder folder;
  Traducao traducao;
  MemoryStore store;
  Servicos servicos{fake.driver, clock, dialogs, traducao, store, true};
  std::unique_ptr<TformPrincipal> principal;
};

TEST_F(PrincipalTest, FirstRunShowsConfigurationOnlyAndStoresTheLanguage) {
  fake.script("TempCommandSet", 0);  // no printer yet
  mostrar();
  EXPECT_EQ(janela().windowTitle(), "Vortek Printers User Software v2.7.0");
  EXPECT_EQ(janela().size(), QSize(738, 601));
  EXPECT_TRUE(w<QPushButton>("btoTabConfiguracao")->isEnabled());
  for (const char* tab : {"btoTabImpressao", "btoBitmap", "btoTabCodigoBarra", "btoTabInfo",
                          "btoTabOutros", "btoKanji"})
    EXPECT_FALSE(w<QPushButton>(tab)->isEnabled()) << tab;
  EXPECT_TRUE(w<QWidget>("frmConfiguracao1")->isVisible());
  EXPECT_FALSE(w<QWidget>("GroupPrinting")->isVisible());
  EXPECT_TRUE(w<QWidget>("GroupFirmware")->isVisible());
  EXPECT_FALSE(w<QLabel>("Label1")->isVisible());
  EXPECT_TRUE(w<QRadioButton>("rdbUsb")->isChecked());
  EXPECT_FALSE(w<QRadioButton>("rdbZigbee")->isEnabled());
  // Three shipped languages, English chosen and stored at once.
  EXPECT_EQ(w<QComboBox>("cbLanguage")->count(), 3);
  EXPECT_EQ(w<QComboBox>("cbLanguage")->currentText(), "English");
  ASSERT_TRUE(escrito("LanguageFile"));
  EXPECT_EQ(*escrito("LanguageFile"), SettingValue::Text("en.lc"));
  // The printer-language command was tried: no printer, nothing more.
  EXPECT_NE(fake.log().find("TempCommandSet(0)\n"), std::string::npos);
  EXPECT_EQ(fake.log().find("ComandoTX"), std::string::npos);
}

TEST_F(PrincipalTest, StoredSettingsComeBackAndPortugueseIsApplied) {
  store.values = {{"LanguageFile", SettingValue::Text("ptbr.lc")},
                  {"Comunicacao", SettingValue::Integer(5)},
                  {"IP_Comunicacao", SettingValue::Text("192.168.0.10")},
                  {"ZigbeePort", SettingValue::Integer(12)},
                  {"PortaSerial", SettingValue::Integer(3)}};
  fake.script("FoundSerialVirtual", 1, "COM1\r\nCOM3\r\n");
  mostrar();
  EXPECT_TRUE(w<QRadioButton>("rdbZigbee")->isChecked());
  EXPECT_EQ(w<QComboBox>("cmbPorta")->currentText(), "COM3");
  EXPECT_EQ(w<QComboBox>("cbZigbeePort")->currentText(), "COM12");
  EXPECT_EQ(w<QLineEdit>("EdtIPConf1")->text(), "192");
  EXPECT_EQ(w<QLineEdit>("EdtIPConf4")->text(), "10");
  EXPECT_EQ(w<QComboBox>("cbLanguage")->currentText(), QString::fromUtf8("Português"));
  EXPECT_EQ(w<QPushButton>("btoAplicarUSB")->text(), "Aplicar");
  EXPECT_EQ(w<QPushButton>("btoTabConfiguracao")->text(), QString::fromUtf8("Configuração"));
  janela().close();
  EXPECT_EQ(*escrito("Comunicacao"), SettingValue::Integer(4));
  EXPECT_EQ(*escrito("LinguagemImpressora"), SettingValue::Integer(1));
  EXPECT_EQ(*escrito("ConfiguracaoLinguagem"), SettingValue::Integer(1));
}

TEST_F(PrincipalTest, UsbApplyDetectsTheModelAndOpensTheTabs) {
  mostrar();
  fake.reset();
  fake.script("FoundSerialVirtual", 0);
  fake.script("ComandoRX", 1, std::string(1, '\0'));
  fake.script("GetProductCode", 1, "VT-5600LX ");
  QTest::mouseClick(w<QPushButton>("btoAplicarUSB"), Qt::LeftButton);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(fake.log(),
            "FechaPorta()\nFoundSerialVirtual(0)\nIniciaPorta(USB)\nConfigFlowControl(0)\n"
            "ComandoTX(1D F9 43 00)\nComandoRX(1)\nConfigFlowControl(1)\nGetProductCode(10)\n"
            "SetPaperWidth(76)\nConfiguraModeloImpressora(8)\nFoundSerialVirtual(0)\n");
  EXPECT_TRUE(w<QLabel>("LB_PrinterID")->isVisible());
  EXPECT_EQ(w<QLabel>("LB_PrinterID")->text(), "VT5600");
  for (const char* tab : {"btoTabImpressao", "btoBitmap", "btoTabCodigoBarra", "btoTabInfo",
                          "btoTabOutros", "btoTabConfiguracao"})
    EXPECT_TRUE(w<QPushButton>(tab)->isEnabled()) << tab;
  EXPECT_FALSE(w<QPushButton>("btoKanji")->isEnabled());
  EXPECT_TRUE(w<QWidget>("GroupPrinting")->isVisible());
  EXPECT_EQ(w<QComboBox>("cmbLargura")->count(), 2);
  EXPECT_FALSE(w<QWidget>("cmbQualidade")->isVisible());
  EXPECT_FALSE(w<QWidget>("cmbPrioridade")->isVisible());
  EXPECT_FALSE(w<QRadioButton>("rdbWireless")->isEnabled());
  EXPECT_TRUE(w<QRadioButton>("RD_OP_VT5600")->isChecked());
  EXPECT_FALSE(w<QRadioButton>("RD_OP_VT7100")->isEnabled());

  // A command's status refresh shows the open cover in the footer.
  fake.script("LeituraStatusEstendido", 1, std::string("\x12\x00\x00\x03", 4));
  QTest::mouseClick(w<QPushButton>("btoAplicarImpressao"), Qt::LeftButton);
  EXPECT_TRUE(w<QLabel>("Label1")->isVisible());
  EXPECT_EQ(w<QLabel>("Label1")->text(), "Opened cover");
}

TEST_F(PrincipalTest, CloseRestoresThePortTextSavesAndReportsAFailedClose) {
  fake.script("FoundSerialVirtual", 1, "COM2\r\n");
  mostrar();
  w<QComboBox>("cmbPorta")->setEditText("COMX");
  w<QComboBox>("cbZigbeePort")->setEditText("COM12");
  fake.script("FechaPorta", 0);
  janela().close();
  EXPECT_EQ(w<QComboBox>("cmbPorta")->currentText(), "COM2");
  ASSERT_TRUE(escrito("PortaSerial"));
  EXPECT_EQ(*escrito("PortaSerial"), SettingValue::Integer(2));
  EXPECT_EQ(*escrito("ZigbeePort"), SettingValue::Integer(12));
  EXPECT_EQ(*escrito("PrinterLanguage"), SettingValue::Integer(1));
  EXPECT_EQ(*escrito("LinguagemImpressora"), SettingValue::Integer(0));
  EXPECT_EQ(dialogs.shown.back(), "error: Error on close port");
}

TEST_F(PrincipalTest, UnwritableStoreIsReportedAndTheWindowStillCloses) {
  mostrar();
  store.error = "Permission denied";
  janela().close();
  EXPECT_FALSE(janela().isVisible());
  EXPECT_EQ(dialogs.shown.back(), "error: Permission denied");
}

TEST_F(PrincipalTest, ZigbeeBusyPrinterStartsTheBusyCheckUntilItIsReady) {
  store.values = {{"Comunicacao", SettingValue::Integer(5)}};
  mostrar();
  fake.reset();
  fake.script("ComandoRX", 1, std::string(1, '\0'));
  fake.script("GetProductCode", 1, "VT-7300 LX");
  // The status check finds the cover open; the thread's next run finds it closed.
  fake.script("LeituraStatusEstendido", 1, std::string("\x12\x00\x00\x03", 4));
  fake.script("LeituraStatusEstendido", 1, std::string("\x12\x80\x00\x03", 4));
  fake.script("ComandoRX", 1, "E");
  QTest::mouseClick(w<QPushButton>("btZigbeeApply"), Qt::LeftButton);
  EXPECT_EQ(w<QLabel>("Label1")->text(), "Opened cover");
  EXPECT_FALSE(w<QPushButton>("btoTabImpressao")->isEnabled());
  EXPECT_TRUE(janela().threadVerificaBusyAtiva());
  EXPECT_TRUE(QTest::qWaitFor([&] { return w<QPushButton>("btoKanji")->isEnabled(); }, 10000));
  EXPECT_TRUE(w<QPushButton>("btoTabImpressao")->isEnabled());
  EXPECT_FALSE(w<QLabel>("Label1")->isVisible());
  // Another tab pauses it; the close ends it.
  QTest::mouseClick(w<QPushButton>("btoTabImpressao"), Qt::LeftButton);
  EXPECT_FALSE(janela().threadVerificaBusyAtiva());
  EXPECT_TRUE(w<QWidget>("frmImpressao1")->isVisible());
  EXPECT_FALSE(w<QWidget>("frmConfiguracao1")->isVisible());
  janela().close();
}

TEST_F(PrincipalTest, InvalidSerialPortNameIsRefusedOnLeavingTheBox) {
  mostrar();
  w<QRadioButton>("rdbSerial")->setChecked(true);
  auto* porta = w<QComboBox>("cmbPorta");
  porta->setFocus();
  porta->setEditText("com03");
  w<QLineEdit>("EdtAjusteCorte")->setFocus();
  // offscreen focus may need the events delivered
  QTest::qWait(10);
  EXPECT_EQ(porta->currentText(), "COM3");
  porta->setFocus();
  porta->setEditText("COMX");
  w<QLineEdit>("EdtAjusteCorte")->setFocus();
  QTest::qWait(10);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back(),
            "message: The name of the port is invalid because it isn't in \"COMxxx\" format\r\n"
            "Please, correct the name of the port");
}

TEST_F(PrincipalTest, WaitWindowRunsTo100AndGivesTheWindowBack) {
  mostrar();
  TFormAnimacao animacao(servicos, &janela());
  animacao.Show();
  EXPECT_FALSE(janela().isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !animacao.isVisible(); }, 10000));
  EXPECT_TRUE(janela().isEnabled());
  EXPECT_EQ(animacao.posicao(), 0);

  animacao.Show();
  animacao.ProgressPosicao(100);
  EXPECT_FALSE(animacao.isVisible());
  EXPECT_TRUE(janela().isEnabled());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
