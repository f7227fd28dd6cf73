// The printer tabs against the real VortekPrinters and the printer simulator (VT-7300 LX on a
// pseudo-terminal as COM3): what they print shows on the simulator's pages, and its faults on the
// status page.
#include <gtest/gtest.h>
#include <zbar.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "UnitPrincipal.h"
#include "test_doubles.h"
#include "vortek_library.h"

using namespace printer_utility;
using namespace printer_utility::testing;

namespace {

// The printer's pauses, shortened: the library paces the link itself.
class ShortClock : public Clock {
 public:
  void sleep_ms(int ms) override { system.sleep_ms(std::min(ms, 50)); }
  bool wait_ms(int ms, std::stop_token stop) override {
    return system.wait_ms(std::min(ms, 50), stop);
  }
  SystemClock system;
};

std::vector<std::string> decodificar(const QImage& page) {
  const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
  std::string pixels;
  for (int y = 0; y < gray.height(); ++y)
    pixels.append(reinterpret_cast<const char*>(gray.constScanLine(y)),
                  static_cast<size_t>(gray.width()));
  zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_t* image = zbar::zbar_image_create();
  zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image, static_cast<unsigned>(gray.width()),
                            static_cast<unsigned>(gray.height()));
  zbar::zbar_image_set_data(image, pixels.data(), pixels.size(), nullptr);
  zbar::zbar_scan_image(scanner, image);
  std::vector<std::string> found;
  for (auto* s = zbar::zbar_image_first_symbol(image); s; s = zbar::zbar_symbol_next(s))
    found.emplace_back(zbar::zbar_symbol_get_data(s));
  zbar::zbar_image_destroy(image);
  zbar::zbar_image_scanner_destroy(scanner);
  return found;
}

struct Tinta {
  int pixels = 0;
  int largura = 0;  // of the inked columns' span
};
Tinta medir(const QImage& page) {
  const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
  Tinta t;
  int esquerda = gray.width(), direita = -1;
  for (int y = 0; y < gray.height(); ++y) {
    const uchar* linha = gray.constScanLine(y);
    for (int x = 0; x < gray.width(); ++x)
      if (linha[x] < 128) {
        ++t.pixels;
        esquerda = std::min(esquerda, x);
        direita = std::max(direita, x);
      }
  }
  t.largura = direita >= esquerda ? direita - esquerda + 1 : 0;
  return t;
}

struct FramesSimuladorTest : ::testing::Test {
  static void SetUpTestSuite() {
    ASSERT_TRUE(dispositivos.isValid());
    qputenv("TAVRINO_DEVICES", dispositivos.path().toUtf8());
    ASSERT_TRUE(driver.load(VORTEK_LIBRARY)) << driver.error();
  }

  void SetUp() override {
    ASSERT_TRUE(pastas.isValid());
    QDir(pastas.path()).mkpath("pages");
    simulador.setProgram(QStringLiteral(VORTEK_SIMULATOR));
    simulador.setArguments({"--model", "7300", "--link", dispositivos.filePath("com3"), "--pages",
                            pastas.filePath("pages")});
    simulador.start();
    ASSERT_TRUE(esperar("ready on"));
    janela = std::make_unique<TformPrincipal>(servicos);
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    w<QRadioButton>("rdbSerial")->setChecked(true);
    w<QComboBox>("cmbPorta")->setEditText("COM3");
    w<QPushButton>("btoAplicarSerial")->click();
    for (const auto& shown : dialogs.shown) ADD_FAILURE() << shown;
    ASSERT_EQ(w<QLabel>("LB_PrinterID")->text(), "VT7300");
  }
  void TearDown() override {
    if (janela) janela->close();
    janela.reset();
    simulador.write("quit\n");
    if (!simulador.waitForFinished(10000)) simulador.kill();
  }

  template <typename T>
  T* w(const char* name) {
    T* found = janela->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void clicar(const char* name) { w<QAbstractButton>(name)->click(); }
  bool esperar(const QString& texto) {
    return QTest::qWaitFor(
        [&] {
          saida += QString::fromUtf8(simulador.readAllStandardOutput());
          return saida.contains(texto);
        },
        20000);
  }
  // Cuts the paper (the text tab's full cut) and returns the page it ended.
  QImage cortar() {
    const int antes = QDir(pastas.filePath("pages")).entryList({"page-*.png"}).size();
    clicar("btoCortaTotal");
    QStringList paginas;
    if (!QTest::qWaitFor(
            [&] {
              paginas =
                  QDir(pastas.filePath("pages")).entryList({"page-*.png"}, QDir::Files, QDir::Name);
              return paginas.size() > antes;
            },
            20000))
      return {};
    QTest::qWait(200);  // the file is complete once written
    return QImage(pastas.filePath("pages/" + paginas.last()));
  }
  QString bmp(const QString& nome) {
    QImage img(240, 120, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x, x, x));
    QPainter(&img).fillRect(20, 20, 60, 60, Qt::black);
    const QString path = pastas.filePath(nome);
    EXPECT_TRUE(img.save(path, "BMP"));
    return path;
  }
  QImage imprimirTexto(const QString& texto) {
    w<QPlainTextEdit>("memTexto")->setPlainText(texto);
    clicar("btoImprimirTexto");
    return cortar();
  }

  static inline QTemporaryDir dispositivos;
  static inline VortekLibrary driver;
  QTemporaryDir pastas;
  QProcess simulador;
  QString saida;
  ShortClock clock;
  RecordingDialogs dialogs;
  DiskFolder folder{PRINTER_UTILITY_LANG_DIR};
  Traducao traducao{folder, nullptr};
  MemoryStore store;
  Servicos servicos{driver, clock, dialogs, traducao, store, true};
  std::unique_ptr<TformPrincipal> janela;
};

TEST_F(FramesSimuladorTest, BoldDoubleWidthTextIsWiderAndDarker) {
  clicar("btoTabImpressao");
  clicar("chkFormatado");
  const Tinta normal = medir(imprimirTexto("WWWWWW"));
  clicar("chkLarguraDupla");
  const Tinta larga = medir(imprimirTexto("WWWWWW"));
  clicar("chkFormatacaoNegrito");
  const Tinta negrito = medir(imprimirTexto("WWWWWW"));
  for (const auto& shown : dialogs.shown) ADD_FAILURE() << shown;
  ASSERT_GT(normal.pixels, 0);
  EXPECT_GT(larga.largura, normal.largura * 18 / 10);
  EXPECT_GT(negrito.pixels, larga.pixels * 11 / 10);
}

TEST_F(FramesSimuladorTest, QrCodeAndEan13DecodeToTheTypedData) {
  clicar("btoTabCodigoBarra");
  auto* tipo = w<QComboBox>("cmbTipoBarra");
  struct Caso {
    int indice;
    QString dados;
    std::string lido;
  };
  for (const Caso& c :
       {Caso{13, "Tavrino 123", "Tavrino 123"}, Caso{1, "590123412345", "5901234123457"}}) {
    tipo->setCurrentIndex(c.indice);
    emit tipo->activated(c.indice);
    if (c.indice == 13) w<QRadioButton>("rdbBinary")->setChecked(true);
    w<QLineEdit>("edtCodigo")->setText(c.dados);
    clicar("btoImprimirBarra");
    const QImage pagina = cortar();
    ASSERT_FALSE(pagina.isNull()) << c.indice;
    EXPECT_EQ(decodificar(pagina), std::vector<std::string>{c.lido}) << c.indice;
  }
  for (const auto& shown : dialogs.shown) ADD_FAILURE() << shown;
}

TEST_F(FramesSimuladorTest, BitmapFitToPageInBothDitherings) {
  const QString arquivo = bmp("quadro.bmp");
  janela->escolherArquivo = [&](const QString&) { return arquivo; };
  clicar("btoBitmap");
  clicar("btoCarregaBitmap");
  clicar("chkEspecial");
  ASSERT_TRUE(w<QRadioButton>("rdbAtributoAjustar")->isChecked());
  std::vector<QImage> paginas;
  for (const char* pontilhado : {"rdbBayer", "rdbFloyde"}) {
    w<QRadioButton>(pontilhado)->setChecked(true);
    clicar("btoImprimirBitmap");
    paginas.push_back(cortar());
    ASSERT_FALSE(paginas.back().isNull()) << pontilhado;
    // Fitted to the page: the picture spans most of the paper.
    EXPECT_GT(medir(paginas.back()).largura, paginas.back().width() * 8 / 10) << pontilhado;
  }
  EXPECT_NE(paginas[0], paginas[1]);
  for (const auto& shown : dialogs.shown) ADD_FAILURE() << shown;
}

TEST_F(FramesSimuladorTest, LogoUploadedThenPrinted) {
  const QString arquivo = bmp("logo.bmp");
  janela->escolherArquivo = [&](const QString&) { return arquivo; };
  clicar("btoBitmap");
  clicar("rdbLogo");
  QTest::mouseClick(w<QLabel>("lblLogo"), Qt::LeftButton);
  QTest::mouseClick(w<QLabel>("arquivo1"), Qt::LeftButton);
  EXPECT_EQ(w<QLabel>("lblPosicao")->text(), "1 of 1");
  clicar("btoUpload");
  clicar("chkImpressaoLogo1");
  clicar("btoImprimirBitmap");
  const QImage pagina = cortar();
  ASSERT_FALSE(pagina.isNull());
  const Tinta t = medir(pagina);
  EXPECT_GT(t.pixels, 60 * 60 / 2);
  for (const auto& shown : dialogs.shown) ADD_FAILURE() << shown;
}

TEST_F(FramesSimuladorTest, PaperOutAndCoverOpenTurnTheStatusCirclesRed) {
  clicar("btoTabInfo");
  auto* info = w<QLabel>("lblInfoErros");
  auto vermelho = [&](const char* shape) {
    return w<QLabel>(shape)->styleSheet().contains("#FF0404");
  };
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return !vermelho("shpOnlineOffline") &&
               w<QLabel>("shpOnlineOffline")->styleSheet().contains("#008800");
      },
      20000));
  simulador.write("paper-out\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return info->text() == "Please, put paper"; }, 20000));
  EXPECT_TRUE(vermelho("shpPapelOkInterferenciaFimSem"));
  EXPECT_TRUE(vermelho("shpOnlineOffline"));
  simulador.write("paper-ok\ncover-open\n");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return info->text() == "Please, close the printer cover"; }, 20000));
  EXPECT_TRUE(vermelho("shpTampaAbertaOk"));
  EXPECT_TRUE(vermelho("shpOnlineOffline"));
  EXPECT_FALSE(vermelho("shpPapelOkInterferenciaFimSem"));
  EXPECT_TRUE(info->isVisible());
  simulador.write("cover-closed\n");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
