#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>

#include "form1.h"
#include "support/test_pki.h"
#include "update_client/update_client.h"

using namespace tavrino::updater;

namespace {

// Downloads always fail: the sequence ends at the error dialog.
class FailingServices : public UpdateServices {
 public:
  bool download(const std::string&, const std::filesystem::path&) override {
    ++downloads;
    return false;
  }
  platform::CodeSignatureResult verify(const std::filesystem::path&) override { return {}; }
  bool start(const std::filesystem::path&) override {
    ++starts;
    return true;
  }
  std::atomic<int> downloads{0};
  std::atomic<int> starts{0};
};

// Answers each modal message box with OK a little after it appears (from a timer, since the box
// runs its own event loop), noting what it showed and how many downloads had run by then.
class Answerer : public QObject {
 public:
  struct Seen {
    QMessageBox::Icon icon;
    QString text;
    QString detail;
    int downloads_when_answered;
  };
  explicit Answerer(std::function<int()> downloads) : downloads_(std::move(downloads)) {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start();
  }
  std::vector<Seen> seen;

 private:
  void tick() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (box != current_) {
      current_ = box;
      ticks_ = 0;
    }
    if (++ticks_ < 10) return;  // let the task show it has waited
    seen.push_back({box->icon(), box->text(), box->informativeText(), downloads_()});
    current_ = nullptr;
    box->button(QMessageBox::Ok)->click();
  }
  std::function<int()> downloads_;
  QTimer timer_;
  QMessageBox* current_ = nullptr;
  int ticks_ = 0;
};

}  // namespace

class RecordingLauncher : public platform::Launcher {
 public:
  bool start_program(const std::filesystem::path& program, platform::ShowWindow) override {
    started.push_back(program);
    return true;
  }
  bool open_address(const std::string&) override { return true; }
  std::vector<std::filesystem::path> started;
};

class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void looksAsDesigned() {
    FailingServices services;
    Answerer answerer([&services] { return services.downloads.load(); });
    TForm1 form({std::filesystem::temp_directory_path(), "http://127.0.0.1:9", "", ".p7s"},
                services);
    QCOMPARE(form.objectName(), QString("Form1"));
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Update Automático | Tavrino |  Loja "
                                                   "Conectada | V 1.1.0 | 20/05/2019"));
    QCOMPARE(form.minimumSize(), QSize(764, 214));
    QCOMPARE(form.maximumSize(), QSize(764, 214));
    QCOMPARE(form.geometry().center(),
             QGuiApplication::primaryScreen()->availableGeometry().center());
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    auto* image = form.findChild<QLabel*>("Image1");
    QVERIFY(image);
    QVERIFY(!image->pixmap().isNull());
    QCOMPARE(image->geometry(), QRect(0, 0, 764, 214));
    QTRY_VERIFY(!form.task_running());
  }

  void firstDialogMustBeClosedBeforeDownloadAndFailureLeavesWindowOpen() {
    FailingServices services;
    Answerer answerer([&services] { return services.downloads.load(); });
    TForm1 form({std::filesystem::temp_directory_path(), "http://127.0.0.1:9", "", ".p7s"},
                services);
    form.show();
    QTRY_VERIFY(!form.task_running());
    QCOMPARE(answerer.seen.size(), std::size_t(2));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Question);
    QCOMPARE(answerer.seen[0].text, QString::fromUtf8(texts::kTaskTitle));
    QCOMPARE(answerer.seen[0].detail, QString::fromUtf8(texts::kWait));
    QCOMPARE(answerer.seen[0].downloads_when_answered, 0);  // the task waited for OK
    QCOMPARE(answerer.seen[1].icon, QMessageBox::Question);
    QCOMPARE(answerer.seen[1].detail, QString::fromUtf8(texts::kDownloadFailed));
    QCOMPARE(answerer.seen[1].downloads_when_answered, 1);
    QVERIFY(form.isVisible());  // the window stays until the user closes it
    QCOMPARE(services.starts.load(), 0);
  }

  // The whole sequence through the window against a loopback server with a properly signed agent.
  void signedAgentFromALocalServerIsStartedAndTheUpdaterEnds() {
    using namespace tavrino::testkit;
    TempDir dir("form1-signed");
    SigningKit kit(dir.path() / "kit");
    const fs::path site = dir.path() / "site";
    write_file(site / "versao.txt", "3.0");
    const fs::path agent = site / "site" / "files" / "Tavrino.exe";
    write_file(agent, "#!/bin/sh\nexit 0\n");
    kit.sign(agent, Signer::publisher);
    FolderServer server(site);

    RecordingLauncher launcher;
    tavrino::update::UpdateClient services(server.base(), {kPublisher, kit.ca_file().string()},
                                           launcher);
    Answerer answerer([] { return 0; });
    const fs::path install = dir.path() / "install";
    fs::create_directories(install);
    {
      TForm1 form({install, server.base(), "", ".p7s"}, services);
      form.show();
      QTRY_VERIFY_WITH_TIMEOUT(!form.task_running(), 20000);
    }
    QCOMPARE(answerer.seen.size(), std::size_t(3));
    QCOMPARE(answerer.seen[1].text, QString::fromUtf8(texts::kDownloaded));
    QCOMPARE(answerer.seen[2].text, QString::fromUtf8(texts::kDone));
    QCOMPARE(launcher.started.size(), std::size_t(1));
    QCOMPARE(read_file(install / "Tavrino"), read_file(agent));
    QCOMPARE(read_file(install / "versao.txt"), std::string("3.0"));
  }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
