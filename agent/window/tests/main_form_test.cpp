#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <fstream>
#include <thread>

#include "main_form_texts.h"
#include "uMainForm.h"

using namespace tavrino::window;

namespace {

class RecordingBoxes : public MessageBoxes {
 public:
  void message(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

class MemoryFile : public CertificateFile {
 public:
  std::string display_path() const override { return "/tmp/Certificado.txt"; }
  CertificateFields load() override { return loaded; }
  void save(const CertificateFields& f) override { saved.push_back(f); }
  CertificateFields loaded{"00AB12", "31/12/2027", "segredo"};
  std::vector<CertificateFields> saved;
};

class TwoCertificates : public CertificateList {
 public:
  std::vector<CertificateEntry> list() override {
    return {{"01", "CN=Loja A", "CN=AC", "30/06/2026"}, {"02", "CN=Loja B", "CN=AC", "01/02/2028"}};
  }
};

class AnsweringChooser : public CertificateChooser {
 public:
  std::optional<std::size_t> choose(const std::vector<CertificateEntry>&) override {
    return answer;
  }
  std::optional<std::size_t> answer;
};

class RecordingLauncher : public platform::Launcher {
 public:
  bool start_program(const std::filesystem::path& p, platform::ShowWindow) override {
    started.push_back(p.string());
    return true;
  }
  bool open_address(const std::string& a) override {
    opened.push_back(a);
    return true;
  }
  std::vector<std::string> started, opened;
};

class ServedVersion : public UpdateServices {
 public:
  bool download(const std::string& url, const std::filesystem::path& dest) override {
    if (url.ends_with("/versao.txt")) {
      std::ofstream(dest, std::ios::binary) << online;
      return true;
    }
    return false;
  }
  platform::CodeSignatureResult verify(const std::filesystem::path&) override { return {}; }
  bool start(const std::filesystem::path&) override { return true; }
  std::string online = "1.0";
};

struct Fixture {
  QTemporaryDir install;
  RecordingBoxes boxes;
  MemoryFile file;
  TwoCertificates store;
  AnsweringChooser chooser;
  RecordingLauncher launcher;
  ServedVersion updates;
  int quits = 0;
  int server_starts = 0;

  MainFormServices services(bool tray = true) {
    MainFormServices s;
    s.boxes = &boxes;
    s.certificate_file = &file;
    s.certificates = &store;
    s.chooser = &chooser;
    s.launcher = &launcher;
    s.update_services = &updates;
    s.update_paths = {install.path().toStdString(), "https://www.tavrino.com.br", "", ".p7s"};
    s.about = about_text("suporte@tavrino.com.br", "(11) 4000-0000", "das 8h às 18h");
    s.activate_server = [this](TMainForm&) {
      ++server_starts;
      return 18081;
    };
    s.quit = [this] { ++quits; };
    s.tray_available = tray;
    return s;
  }
};

QAction* item(TMainForm& form, const char* name) {
  for (QAction* a : form.popup_menu()->actions()) {
    if (a->objectName() == name) return a;
  }
  return nullptr;
}

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void createsWithServerAndCertificateSettings() {
    Fixture f;
    TMainForm form(f.services());
    QCOMPARE(f.server_starts, 1);
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Gerenciador de Impressão | Tavrino"));
    // The port in use, not the default one.
    QCOMPARE(form.findChild<QLabel*>("Panel1")->text(),
             QString::fromUtf8("Servidor de Impressão Tavrino | Loja Conectada | Servidor Rodando "
                               "na porta 18081 (V. 2.9 - Atu 16/01/2019)"));
    QCOMPARE(form.size(), QSize(776, 393));
    QCOMPARE(form.geometry().center(),
             QGuiApplication::primaryScreen()->availableGeometry().center());
    QCOMPARE(form.findChild<QLineEdit*>("numero_serie")->text(), QString("00AB12"));
    QCOMPARE(form.findChild<QLineEdit*>("vencimento_certificado")->text(), QString("31/12/2027"));
    auto* password = form.findChild<QLineEdit*>("senha_certificado");
    QCOMPARE(password->text(), QString("segredo"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(!form.initialization_done());
  }

  void showsOnceThenHidesToTheTrayAndMenuShowsItAgain() {
    Fixture f;
    TMainForm form(f.services());
    form.show();
    QTRY_VERIFY(form.initialization_done());
    QVERIFY(!form.isVisible());
    QVERIFY(form.tray_icon()->isVisible());

    item(form, "Mostrar1")->trigger();
    QVERIFY(form.isVisible());
    QTest::qWait(100);  // the private message posted by this show must not hide it
    QVERIFY(form.isVisible());
    item(form, "Esconder1")->trigger();
    QVERIFY(!form.isVisible());
  }

  void withoutTrayTheWindowStaysAndTheLogSaysSo() {
    Fixture f;
    TMainForm form(f.services(false));
    form.show();
    QTRY_VERIFY(form.initialization_done());
    QVERIFY(form.isVisible());
    QVERIFY(form.findChild<QPlainTextEdit*>("mResponse")
                ->toPlainText()
                .contains(QString::fromUtf8(texts::kNoTray)));
  }

  void menuHasItsNineItemsInOrder() {
    Fixture f;
    TMainForm form(f.services());
    QStringList names, captions;
    for (QAction* a : form.popup_menu()->actions()) {
      names << a->objectName();
      captions << (a->isSeparator() ? QString("-") : a->text());
    }
    QCOMPARE(names,
             QStringList({"Mostrar1", "Esconder1", "VisitarTavrinocombr1", "VerificarAtualizaes1",
                          "LogdeAtualizao1", "N1", "", "SobreoGerenciador1", "Finalizatr1"}));
    QCOMPARE(captions,
             QStringList({"Mostrar Gerenciador", "Esconder Gerenciador", "Visitar tavrino.com.br",
                          QString::fromUtf8("Verificar Atualizações"),
                          QString::fromUtf8("Log de Atualização"), "-", "", "Sobre o Gerenciador",
                          "Finalizar Gerenciador"}));
  }

  void menuActionsDoTheirWorkAndTheEmptyItemNothing() {
    Fixture f;
    TMainForm form(f.services());
    form.popup_menu()->actions().at(6)->trigger();  // the empty item
    QVERIFY(f.boxes.shown.empty() && f.launcher.opened.empty() && f.quits == 0);

    item(form, "VisitarTavrinocombr1")->trigger();
    item(form, "LogdeAtualizao1")->trigger();
    QCOMPARE(f.launcher.opened,
             (std::vector<std::string>{"https://www.tavrino.com.br/",
                                       "https://www.tavrino.com.br/site/log.php"}));
    item(form, "SobreoGerenciador1")->trigger();
    QCOMPARE(f.boxes.shown.size(), std::size_t(1));
    QVERIFY(f.boxes.shown[0].starts_with(
        "Este gerenciador tem por objetivo facilitar a comunicação do Sistema Tavrino\r\n"));
    QVERIFY(f.boxes.shown[0].find("suporte@tavrino.com.br") != std::string::npos);
    item(form, "Finalizatr1")->trigger();
    QCOMPARE(f.quits, 1);
  }

  void updateCheckFromTheMenuShowsItsMessages() {
    Fixture f;
    TMainForm form(f.services());
    item(form, "VerificarAtualizaes1")->trigger();
    QCOMPARE(f.boxes.shown,
             (std::vector<std::string>{texts::kVersionDownloaded, texts::kUpToDate}));
    QCOMPARE(f.quits, 0);
    QCOMPARE(QFile(f.install.filePath("versao.txt")).size(), qint64(3));  // created with "1.0"
  }

  void salvarWithAnEmptyFieldShowsTheFillInMessageAndLeavesTheFileAlone() {
    Fixture f;
    TMainForm form(f.services());
    form.findChild<QLineEdit*>("senha_certificado")->clear();
    QTest::mouseClick(form.findChild<QPushButton*>("salvar"), Qt::LeftButton);
    QCOMPARE(f.boxes.shown, std::vector<std::string>{texts::kFillIn});
    QVERIFY(f.file.saved.empty());

    form.findChild<QLineEdit*>("senha_certificado")->setText("nova");
    QTest::mouseClick(form.findChild<QPushButton*>("salvar"), Qt::LeftButton);
    QCOMPARE(f.file.saved.size(), std::size_t(1));
    QCOMPARE(f.file.saved[0].password, std::string("nova"));
  }

  void choosingACertificateFillsSerialAndExpiryAndCancelKeepsThem() {
    Fixture f;
    TMainForm form(f.services());
    auto* serial = form.findChild<QLineEdit*>("numero_serie");
    auto* expiry = form.findChild<QLineEdit*>("vencimento_certificado");
    QTest::mouseClick(form.findChild<QPushButton*>("carrega_certificados"), Qt::LeftButton);
    QCOMPARE(serial->text(), QString("00AB12"));  // cancelled
    f.chooser.answer = 1;
    QTest::mouseClick(form.findChild<QPushButton*>("carrega_certificados"), Qt::LeftButton);
    QCOMPARE(serial->text(), QString("02"));
    QCOMPARE(expiry->text(), QString("01/02/2028"));
    QCOMPARE(form.findChild<QLineEdit*>("senha_certificado")->text(), QString("segredo"));
  }

  void serverThreadsReachTheWindowThroughItsQueue() {
    Fixture f;
    TMainForm form(f.services());
    auto sink = form.log_sink();
    auto serial = form.serial_reader();
    std::string read;
    std::atomic<bool> done{false};
    std::thread server([&] {
      sink({"linha 1", "linha 2"});
      read = serial();
      done = true;
    });
    // The window thread keeps serving its queue while the server waits on it.
    QTRY_VERIFY(done);
    server.join();
    QCOMPARE(read, std::string("00AB12"));
    auto* memo = form.findChild<QPlainTextEdit*>("mResponse");
    QTRY_VERIFY(memo->toPlainText().endsWith("linha 1\nlinha 2"));
    QCOMPARE(memo->maximumBlockCount(), TMainForm::kLogLines);

    // Once the window is closing, a waiting reader gives up instead of blocking the server.
    form.begin_shutdown();
    bool refused = false;
    std::thread late([&] {
      try {
        serial();
      } catch (const std::runtime_error&) {
        refused = true;
      }
    });
    late.join();
    QVERIFY(refused);
  }
};

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
