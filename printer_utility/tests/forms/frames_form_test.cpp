// The printer tabs inside the main window, offscreen, against the recording stand-in for the
// driver library: controls set, calls made, texts and colours shown.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "janela_fixture.h"

using namespace printer_utility;
using namespace printer_utility::testing;

namespace {

struct FramesJanelaTest : PrincipalTest {
  // Connects over USB to a printer that reports `produto`, then forgets the calls so far.
  void conectar(const char* produto = "VT-7300 LX") {
    mostrar();
    fake.script("FoundSerialVirtual", 0);
    fake.script("ComandoRX", 1, std::string(1, '\0'));
    fake.script("GetProductCode", 1, produto);
    QTest::mouseClick(w<QPushButton>("btoAplicarUSB"), Qt::LeftButton);
    ASSERT_TRUE(w<QPushButton>("btoTabImpressao")->isEnabled());
    fake.reset();
  }
  // A click as the user's (a mouse click at a radio's centre may miss its short caption).
  void clicar(const char* name) { w<QAbstractButton>(name)->click(); }
};

TEST_F(FramesJanelaTest, TextTabPrintsTheLinesWithTheTickedStyles) {
  conectar();
  clicar("btoTabImpressao");
  // The window's language (English) reaches the tabs' captions.
  EXPECT_EQ(w<QPushButton>("btoImprimirTexto")->text(), "Print");
  EXPECT_EQ(w<QGroupBox>("grbStatus")->title(), "Printer status");
  EXPECT_FALSE(w<QPushButton>("btoImprimirTexto")->isEnabled());
  // Size and style options wait for the formatted-text handler (a settings load runs it).
  EXPECT_FALSE(w<QCheckBox>("chkFormatacaoNegrito")->isEnabled());
  w<QCheckBox>("chkFormatado")->click();
  EXPECT_TRUE(w<QCheckBox>("chkFormatacaoNegrito")->isEnabled());
  w<QPlainTextEdit>("memTexto")->setPlainText(QString::fromUtf8("N\xC3\x83O\nline 2"));
  EXPECT_TRUE(w<QPushButton>("btoImprimirTexto")->isEnabled());
  clicar("chkFormatacaoNegrito");
  clicar("chkLarguraDupla");
  clicar("btoImprimirTexto");
  EXPECT_EQ(fake.log(),
            "TempCommandSet(0)\nComandoTX(1B 74 08)\nComandoTX(1B 48)\nComandoTX(1B 21 20)\n"
            "ComandoTX(1B 45)\nVortekTX(N\xC3O\n)\nVortekTX(line 2\n)\nComandoTX(1B 46)\n"
            "ComandoTX(1B 21 05 00)\nTempCommandRestore()\n");
  EXPECT_TRUE(dialogs.shown.empty());

  // A chosen file is printed instead; the cut runs the status refresh.
  janela().escolherArquivo = [](const QString&) { return QStringLiteral("/tmp/recibo.txt"); };
  clicar("btTextFile");
  EXPECT_TRUE(w<QCheckBox>("cbPrintFile")->isChecked());
  fake.reset();
  clicar("btoImprimirTexto");
  clicar("btoCortaTotal");
  EXPECT_EQ(fake.log(),
            "PrintFile(/tmp/recibo.txt)\nTempCommandSet(0)\nAcionaGuilhotina(1)\n"
            "TempCommandRestore()\nTempCommandSet(0)\nLeituraStatusEstendido()\n"
            "TempCommandRestore()\n");
}

TEST_F(FramesJanelaTest, BarcodeTabSwitchesOptionsAndPrintsMicroQr) {
  conectar();
  clicar("btoTabCodigoBarra");
  auto* tipo = w<QComboBox>("cmbTipoBarra");
  EXPECT_EQ(tipo->count(), 15);
  EXPECT_EQ(tipo->currentIndex(), -1);
  // No entry: nothing printed, still the refresh.
  clicar("btoImprimirBarra");
  EXPECT_EQ(fake.log(),
            "TempCommandSet(0)\nTempCommandRestore()\nTempCommandSet(0)\n"
            "LeituraStatusEstendido()\nTempCommandRestore()\n");
  tipo->setCurrentIndex(13);
  emit tipo->activated(13);
  EXPECT_EQ(w<QLineEdit>("edtCodigo")->text(), "123ABC");
  EXPECT_TRUE(w<QGroupBox>("grbConfigQRCode")->isVisible());
  EXPECT_FALSE(w<QGroupBox>("grbConfig")->isVisible());
  tipo->setCurrentIndex(0);
  emit tipo->activated(0);
  EXPECT_EQ(w<QLineEdit>("edtCodigo")->text(), "1234567");
  EXPECT_FALSE(w<QGroupBox>("grbConfigQRCode")->isVisible());
  tipo->setCurrentIndex(14);
  emit tipo->activated(14);
  fake.reset();
  clicar("btoImprimirBarra");
  EXPECT_EQ(fake.log().substr(0, fake.log().find("TempCommandRestore")),
            "TempCommandSet(0)\nConfiguraCodigoBarras(162,0,0,0,0)\n"
            "ImprimeCodigoQRCODE(1,4,1,2,1,123ABC)\n");
}

TEST_F(FramesJanelaTest, KanjiRangeThatIsNotHexDisablesItsPrintUntilTyping) {
  conectar();
  auto* faixa = w<QLineEdit>("EditRangeUnicodeCharSet");
  auto* imprimir = w<QPushButton>("btoImprimirUnicodeCharSet");
  faixa->setText("G1");
  imprimir->click();
  EXPECT_FALSE(imprimir->isEnabled());
  EXPECT_EQ(fake.log(), "");
  faixa->setText("1F");
  EXPECT_TRUE(imprimir->isEnabled());
  w<QLineEdit>("EditCharSpacingRight")->setText("300");
  w<QPushButton>("btoCharSpacing")->click();
  EXPECT_EQ(fake.log(), "ComandoTX(1C 53 2C 0A)\n");
}

TEST_F(FramesJanelaTest, StatusTabPollsUntilAnotherTabAndPaintsTheFaults) {
  conectar();
  qputenv("FAKE_VORTEK_LeituraStatusEstendido", QByteArray("\x01\xA0", 2));
  clicar("btoTabInfo");
  auto* botao = w<QPushButton>("btoStatusAtualizar");
  EXPECT_EQ(botao->text(), "Deactivate");
  auto* info = w<QLabel>("lblInfoErros");
  EXPECT_TRUE(QTest::qWaitFor([&] { return info->text() == "Please, put paper"; }, 10000));
  EXPECT_TRUE(info->isVisible());
  EXPECT_TRUE(w<QLabel>("shpPapelOkInterferenciaFimSem")->styleSheet().contains("#FF0404"));
  EXPECT_TRUE(w<QLabel>("shpOnlineOffline")->styleSheet().contains("#FF0404"));
  EXPECT_TRUE(w<QLabel>("shpTampaAbertaOk")->styleSheet().contains("#008800"));
  EXPECT_TRUE(w<QLabel>("lblPapelOkInterferenciaFimSem")->styleSheet().contains("#030303"));
  // Any other tab stops the polling and greys the page.
  clicar("btoTabOutros");
  EXPECT_EQ(botao->text(), "Activate");
  EXPECT_TRUE(w<QLabel>("shpOnlineOffline")->styleSheet().contains("#BBBBBB"));
  fake.reset();
  QTest::qWait(100);
  EXPECT_EQ(fake.log().find("LeituraStatusEstendido"), std::string::npos);
  qunsetenv("FAKE_VORTEK_LeituraStatusEstendido");
}

TEST_F(FramesJanelaTest, AdditionalCommandsDrawerPollingAndBuzzerLimit) {
  conectar();
  clicar("btoTabOutros");
  EXPECT_TRUE(w<QGroupBox>("PN_Drawer")->isVisible());
  EXPECT_FALSE(w<QGroupBox>("gpbGaveta")->isVisible());
  clicar("OP_PinClosed");
  clicar("OP_StEnable");
  EXPECT_EQ(w<QLabel>("LB_StDrawer")->text(), "Status");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return w<QLabel>("LB_DrawerStatus")->text() == "Drawer closed"; }, 10000));
  clicar("OP_StDisable");
  EXPECT_EQ(w<QLabel>("LB_DrawerStatus")->text(), "");
  w<QLineEdit>("EditBuzzerTimes")->setText("64");
  fake.reset();
  clicar("btoBuzzerAplicar");
  EXPECT_EQ(dialogs.shown,
            std::vector<std::string>{"dialog: The number can not be higher then 63"});
  EXPECT_EQ(fake.log(), "");
}

TEST_F(FramesJanelaTest, LogoRowsAndPrint) {
  conectar();
  clicar("btoBitmap");
  clicar("rdbLogo");
  EXPECT_TRUE(w<QWidget>("frmLogo1")->isVisible());
  auto* incluir = w<QLabel>("lblLogo");
  QTest::mouseClick(incluir, Qt::LeftButton);
  QTest::mouseClick(incluir, Qt::LeftButton);
  EXPECT_TRUE(w<QLineEdit>("logo2")->isVisible());
  EXPECT_FALSE(w<QLineEdit>("logo3")->isVisible());
  clicar("rdbLogoDL");
  EXPECT_FALSE(w<QLineEdit>("logo2")->isVisible());
  EXPECT_FALSE(w<QCheckBox>("chkImpressaoLogo1")->isVisible());
  clicar("rdbLogoNV");
  clicar("chkImpressaoLogo2");
  clicar("chkImpressaoLogo5");
  fake.reset();
  clicar("btoImprimirBitmap");
  EXPECT_EQ(fake.log().substr(0, fake.log().find("TempCommandRestore")),
            "TempCommandSet(0)\nPrintNVBitmap(2,0)\nPrintNVBitmap(5,0)\nTempCommandSet(0)\n"
            "ComandoTX(1B 41 FF)\n");
}

TEST_F(FramesJanelaTest, FrameValuesAreStoredAndComeBack) {
  conectar();
  w<QCheckBox>("chkFormatado")->click();
  w<QCheckBox>("chkAlturaDupla")->setChecked(true);
  w<QRadioButton>("rdbImpressaoCondensado")->setChecked(true);
  w<QLineEdit>("edtCodigo")->setText("999");
  w<QRadioButton>("rdbLarguraGrosso")->setChecked(true);
  w<QLineEdit>("EditBuzzerTimes")->setText("7");
  w<QLineEdit>("EditCharSpacingLeft")->setText("3");
  w<QComboBox>("cbCharCodeSystem")->setCurrentIndex(3);
  w<QRadioButton>("rdbFloyde")->setChecked(true);
  janela().close();
  for (auto [name, value] : {std::pair{"CheckAlturaDupla", SettingValue::Integer(1)},
                             {"ImpressaoFormatado", SettingValue::Integer(1)},
                             {"ImpressaoTipoFonte", SettingValue::Integer(2)},
                             {"BarrasCodigo", SettingValue::Text("999")},
                             {"BarrasLargura", SettingValue::Integer(2)},
                             {"OutrosBuzzerTimes", SettingValue::Text("7")},
                             {"CharSpacingLeft", SettingValue::Text("3")},
                             {"CharCodeSystem", SettingValue::Integer(3)},
                             {"BitmapRender", SettingValue::Integer(1)}}) {
    ASSERT_TRUE(escrito(name)) << name;
    EXPECT_EQ(*escrito(name), value) << name;
  }
  principal.reset();
  EXPECT_TRUE(w<QCheckBox>("chkAlturaDupla")->isChecked());
  EXPECT_TRUE(w<QRadioButton>("rdbImpressaoCondensado")->isChecked());
  EXPECT_TRUE(w<QRadioButton>("rdbImpressaoCondensado")->isEnabled());
  EXPECT_EQ(w<QLineEdit>("edtCodigo")->text(), "999");
  EXPECT_EQ(w<QLineEdit>("EditBuzzerTimes")->text(), "7");
  EXPECT_EQ(w<QComboBox>("cbCharCodeSystem")->currentIndex(), 3);
  EXPECT_TRUE(w<QRadioButton>("rdbFloyde")->isChecked());
}

}  // namespace
