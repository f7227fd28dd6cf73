// The window against the simulated printer, offscreen.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "Main.h"
#include "fakes.h"
#include "kl500_printer.h"
#include "kl500_transport.h"
#include "serial_link.h"
#include "tcp_link.h"

namespace fs = std::filesystem;

namespace {

class CappedSleeper final : public firmsend::Sleeper {
 public:
  bool sleep_ms(int ms, std::stop_token stop = {}) override {
    return real_.sleep_ms(std::min(ms, 300), stop);
  }
  std::chrono::milliseconds now() override { return real_.now(); }

 private:
  firmsend::SystemSleeper real_;
};

struct ScriptedDialogs final : firmsend::Dialogs {
  std::vector<std::string> shown;
  bool ask(const std::string& title, const std::string& text, Icon, bool) override {
    shown.push_back(title + ": " + text);
    return true;
  }
  void show(const std::string& title, const std::string& text, Icon) override {
    shown.push_back(title + ": " + text);
  }
};

const firmsend::FirmwareImage& small_image() {
  static const firmsend::FirmwareImage image{firmsend::Bytes(2500, 0x3C), "03.12.01", false};
  return image;
}

}  // namespace

class TestMainForm : public QObject {
  Q_OBJECT

 private:
  std::shared_ptr<ScriptedDialogs> dialogs;
  int quits = 0;
  fs::path map_dir;

  FirmSendServices services(std::vector<std::string> ports) {
    FirmSendServices s = default_services(FirmSendSettings{});
    s.find_ports = [ports] { return ports; };
    s.sleeper = std::make_shared<CappedSleeper>();
    dialogs = std::make_shared<ScriptedDialogs>();
    s.dialogs = dialogs;
    s.image = &small_image();
    s.update.ready_limit = std::chrono::seconds(10);
    s.quit = [this] { ++quits; };
    return s;
  }

  template <class T>
  static T* find(QWidget& w, const char* name) {
    auto* c = w.findChild<T*>(name);
    if (!c) qFatal("no control %s", name);
    return c;
  }

  // The user picks a port from the list, the one already shown included.
  static void choose(QWidget& w, int index) {
    auto* cb = find<QComboBox>(w, "cbPorta");
    cb->setCurrentIndex(index);
    emit cb->activated(index);
  }

  static std::unique_ptr<firmsend::Link> answering_link() {
    auto link = std::make_unique<firmsend::testing::ScriptedLink>();
    link->reply(firmsend::Bytes{});
    link->reply(firmsend::Bytes{0x02, '2', '0', '0', '0', '3'});
    firmsend::Bytes version{0x02, '0', '3', '.', '1', '1', '.', '0', '9'};
    version.resize(31, ' ');
    link->reply(version);
    return link;
  }

 private slots:
  void init() {
    quits = 0;
    char tmpl[] = "/tmp/firmsend-form-XXXXXX";
    map_dir = mkdtemp(tmpl);
    setenv("TAVRINO_DEVICES", map_dir.c_str(), 1);
  }
  void cleanup() {
    unsetenv("TAVRINO_DEVICES");
    fs::remove_all(map_dir);
  }

  void windowShowsItsTextsAndBuiltInVersion() {
    TfmMain w(services({}));
    QCOMPARE(w.windowTitle(), QString("ATUALIZADOR IMPRESSORA KL500 ETH"));
    QCOMPARE(w.size(), QSize(343, 441));
    QCOMPARE(find<QLabel>(w, "lbMain")->text(), QString("V.03.12.01"));
    QVERIFY(find<QLabel>(w, "StaticText1")
                ->text()
                .startsWith(QString::fromUtf8(
                    "Todos os dados da FLASH serão apagados!\r\n\nNÃO INTERROMPA")));
    QCOMPARE(find<QLineEdit>(w, "edPorta")->text(), QString("50000"));
    w.show();
    for (const char* name : {"lbMain", "lbRelease"}) {
      QCOMPARE(find<QLabel>(w, name)->palette().color(QPalette::WindowText), QColor(32, 112, 255));
    }
    QCOMPARE(find<QLabel>(w, "Label1")->text(), QString::fromUtf8(" Porta de Comunicação "));

    FirmSendServices s = services({});
    static const auto pattern = firmsend::make_test_pattern(3000);
    s.image = &pattern;
    TfmMain test_build(s);
    QCOMPARE(find<QLabel>(test_build, "lbMain")->text(), QString("V.TESTE"));
  }

  void settingsComeFromTheIniWithSafeDefaults() {
    const QString path = QString::fromStdString((map_dir / "FirmSend.ini").string());
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(
          "[FirmSend]\nEnderecoPadrao=10.20.30.40\nLimiteLeituraTcpMs=abc\n"
          "LimiteConexaoMs=2500\nLimiteProntoMs=1\n");
    }
    const auto s = load_firmsend_settings(path);
    QCOMPARE(s.default_address, QString("10.20.30.40"));
    QCOMPARE(s.connect_limit_ms, 2500);
    QCOMPARE(s.tcp_read_limit_ms, 5000);     // not a number
    QCOMPARE(s.ready_limit.count(), 60000);  // below any sensible wait
    const auto missing = load_firmsend_settings(path + ".none");
    QCOMPARE(missing.default_address, QString("192.168.0.200"));

    FirmSendServices services_from_ini = default_services(s);
    services_from_ini.find_ports = [] { return std::vector<std::string>{}; };
    services_from_ini.dialogs = std::make_shared<ScriptedDialogs>();
    TfmMain w(services_from_ini);
    QCOMPARE(find<QLineEdit>(w, "edAddress")->text(), QString("10.20.30.40"));
  }

  void noUsbPortLeavesOnlyEthernet() {
    TfmMain w(services({}));
    QVERIFY(!find<QComboBox>(w, "cbPorta")->isEnabled());
    QVERIFY(!find<QLabel>(w, "lbUSB")->isEnabled());
    for (const char* name : {"edAddress", "edPorta", "btConectar", "lbEthernet"}) {
      QVERIFY2(w.findChild<QWidget*>(name)->isEnabled(), name);
    }
    QVERIFY(!find<QPushButton>(w, "btEnviar")->isEnabled());
  }

  void connectErrors() {
    TfmMain w(services({}));
    find<QLineEdit>(w, "edAddress")->setText("127.0.0.1");
    find<QLineEdit>(w, "edPorta")->setText("abc");
    QTest::mouseClick(find<QPushButton>(w, "btConectar"), Qt::LeftButton);
    QCOMPARE(dialogs->shown.back(), std::string("Erro: 'abc' não é um valor inteiro válido."));

    // A loopback port nobody listens on.
    kl500sim::Printer printer;
    uint16_t closed_port;
    { closed_port = kl500sim::TcpPrinter(printer).port(); }
    find<QLineEdit>(w, "edPorta")->setText(QString::number(closed_port));
    QTest::mouseClick(find<QPushButton>(w, "btConectar"), Qt::LeftButton);
    QCOMPARE(dialogs->shown.back(),
             std::string("Erro: Erro de Conexão\nImpressora não encontrada!"));
    QVERIFY(find<QPushButton>(w, "btConectar")->isEnabled());
  }

  void probeOverTcpEnablesUpdateAndFixesTheLamp() {
    kl500sim::Printer printer;
    kl500sim::TcpPrinter peer(printer);
    TfmMain w(services({}));
    w.show();
    auto* led = find<QLabel>(w, "Led");
    const QImage red = led->pixmap().toImage();
    QVERIFY(!red.isNull());
    find<QLineEdit>(w, "edAddress")->setText("127.0.0.1");
    find<QLineEdit>(w, "edPorta")->setText(QString::number(peer.port()));
    QTest::mouseClick(find<QPushButton>(w, "btConectar"), Qt::LeftButton);
    QVERIFY(!find<QPushButton>(w, "btConectar")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(find<QPushButton>(w, "btEnviar")->isEnabled(), 5000);
    QCOMPARE(find<QLabel>(w, "lbVersion")->text(), QString("03.11.09"));
    QTRY_VERIFY_WITH_TIMEOUT(led->isVisible() && led->pixmap().toImage() != red, 2000);
    QCOMPARE(led->pixmap().toImage(), find<QLabel>(w, "LedVerde")->pixmap().toImage());
    // The timer has stopped: over more than two blink periods the lamp stays lit and green.
    const QImage green = led->pixmap().toImage();
    for (int i = 0; i < 30; ++i) {
      QTest::qWait(50);
      QVERIFY(led->isVisible());
      QCOMPARE(led->pixmap().toImage(), green);
    }
  }

  void silentPrinterKeepsTheLampBlinking() {
    kl500sim::Printer printer;
    QVERIFY(printer.script("identify=SILENCE,identify=SILENCE"));
    kl500sim::TcpPrinter peer(printer);
    FirmSendSettings quick;
    quick.tcp_read_limit_ms = 300;
    FirmSendServices s = services({});
    s.connect_tcp = default_services(quick).connect_tcp;
    TfmMain w(s);
    w.show();
    find<QLineEdit>(w, "edAddress")->setText("127.0.0.1");
    find<QLineEdit>(w, "edPorta")->setText(QString::number(peer.port()));
    QTest::mouseClick(find<QPushButton>(w, "btConectar"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(printer.report().identify_queries, 2, 5000);
    QTest::qWait(700);  // the probe's last read runs out; the lamp goes on blinking
    auto* led = find<QLabel>(w, "Led");
    const bool before = led->isVisible();
    QTRY_VERIFY_WITH_TIMEOUT(led->isVisible() != before, 1500);
    QVERIFY(!w.printerFound());
    QVERIFY(!find<QPushButton>(w, "btEnviar")->isEnabled());
    QVERIFY(find<QLabel>(w, "lbVersion")->text().isEmpty());
  }

  void unopenablePortSaysSo() {
    TfmMain w(services({"COM9"}));  // nothing mapped at COM9 here
    QVERIFY(!dialogs->shown.empty());
    QCOMPARE(dialogs->shown.back(), std::string("Erro: Erro ao abrir porta COM9."));
    QVERIFY(!find<QPushButton>(w, "btEnviar")->isEnabled());
  }

  void choosingTheSamePortAgainProbesAgain() {
    // The printer is off when the window opens and switched on later.
    FirmSendServices s = services({"COM3"});
    s.sleeper = std::make_shared<firmsend::testing::FakeSleeper>();
    auto opens = std::make_shared<int>(0);
    s.open_serial = [opens](const std::string&, int&) -> std::unique_ptr<firmsend::Link> {
      if ((*opens)++ == 0) return std::make_unique<firmsend::testing::ScriptedLink>();
      return answering_link();
    };
    TfmMain w(s);
    auto* send = find<QPushButton>(w, "btEnviar");
    QTest::qWait(100);
    QVERIFY(!send->isEnabled());
    choose(w, 0);
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), 5000);
    QCOMPARE(*opens, 2);
    QCOMPARE(find<QLabel>(w, "lbVersion")->text(), QString("03.11.09"));
  }

  void updateAfterAPortFailedToOpenSaysTryAgain() {
    // The printer answered on COM3; then COM4, which cannot be opened, is chosen.
    FirmSendServices s = services({"COM3", "COM4"});
    s.sleeper = std::make_shared<firmsend::testing::FakeSleeper>();
    s.open_serial = [](const std::string& port, int&) -> std::unique_ptr<firmsend::Link> {
      if (port != "COM3") return nullptr;
      return answering_link();
    };
    TfmMain w(s);
    auto* send = find<QPushButton>(w, "btEnviar");
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), 5000);
    choose(w, 1);
    QCOMPARE(dialogs->shown.back(), std::string("Erro: Erro ao abrir porta COM4."));
    QVERIFY(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    QCOMPARE(dialogs->shown.back(), std::string("Erro: Tente novamente!"));
    QCOMPARE(quits, 0);
  }

  void updateOverUsbPortRunsToTheEnd() {
    kl500sim::Printer printer(kl500sim::PrinterConfig{"03.11.09", "KL500-0123456789ABC", 200});
    kl500sim::PtyPrinter peer(printer);
    fs::create_symlink(peer.device(), map_dir / "com9");
    TfmMain w(services({"COM9"}));
    w.show();
    QVERIFY(!find<QLineEdit>(w, "edAddress")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(find<QPushButton>(w, "btEnviar")->isEnabled(), 5000);

    int max_seen = -1;
    auto* bar = find<QProgressBar>(w, "ProgressBar");
    connect(bar, &QProgressBar::valueChanged, this,
            [&](int v) { max_seen = std::max(max_seen, v); });
    // The first attempt finds the printer deaf to the mode command; the window stays usable and a
    // second click runs the whole sequence again, with the probe thread already gone.
    QVERIFY(printer.script("mode=SILENCE"));
    QTest::mouseClick(find<QPushButton>(w, "btEnviar"), Qt::LeftButton);
    QCOMPARE(quits, 0);
    QVERIFY(find<QPushButton>(w, "btEnviar")->isEnabled());
    QTest::mouseClick(find<QPushButton>(w, "btEnviar"), Qt::LeftButton);

    QCOMPARE(quits, 1);
    QCOMPARE(dialogs->shown, (std::vector<std::string>{
                                 "Confirmação: Confirma atualização?", "Erro: Tente novamente!",
                                 "Confirmação: Confirma atualização?",
                                 "Aviso: Arquivo transferido com sucesso!\n\nA impressora se "
                                 "reiniciará automaticamente!"}));
    QCOMPARE(bar->maximum(), 3);
    QCOMPARE(max_seen, 2);
    QVERIFY(!bar->isVisible());
    QVERIFY(!find<QPushButton>(w, "btEnviar")->isEnabled());
    const auto report = printer.report();
    QVERIFY(report.completed);
    firmsend::Bytes want = small_image().bytes;
    want.resize(3 * 1024, 0);
    QVERIFY(report.image == want);
  }
};

QTEST_MAIN(TestMainForm)
#include "main_form_test.moc"
