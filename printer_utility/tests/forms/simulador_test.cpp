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

#include "UnitPrincipal.h"
#include "test_doubles.h"
#include "vortek_library.h"

using namespace printer_utility;
using namespace printer_utility::testing;

namespace {

class Simulador {
 public:
  Simulador(const QString& modelo, const QString& link) {
    processo_.setProgram(QStringLiteral(VORTEK_SIMULATOR));
    processo_.setArguments({"--model", modelo, "--link", link});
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

INSTANTIATE_TEST_SUITE_P(Modelos, SimuladorTest,
                         ::testing::Values(std::pair{"7300", "VT7300"}, std::pair{"5600", "VT5600"},
                                           std::pair{"7100", "VT-7100 LX"}));

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
