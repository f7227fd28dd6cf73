// The Qt configuration dialog as hosts meet it: WeighLib loaded by name, ConfiguraBalanca called
// by a host with or without a QApplication of its own, the operator played with QTest.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "WeighLib.h"
#include "platform/cp1252.h"
#include "platform/dynamic_library.h"
#include "scale_simulator.h"

namespace fs = std::filesystem;

namespace {

// Tests run without a display unless one is asked for (QT_QPA_PLATFORM=xcb under Xvfb).
const bool kOffscreen = [] { return ::setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

struct Lib {
  platform::DynamicLibrary dl = [] {
    platform::DynamicLibrary d;
    d.open(WEIGHLIB_PATH);
    return d;
  }();
#define WL_FN(name) decltype(&::name) name = dl.function<decltype(&::name)>(#name)
  WL_FN(ConfiguraBalanca);
  WL_FN(SalvaParametrosBalanca);
  WL_FN(InicializaLeitura);
  WL_FN(FinalizaLeitura);
  WL_FN(ObtemInformacao);
  WL_FN(ObtemMsgErro);
#undef WL_FN
  void** frmConfBal = static_cast<void**>(dl.symbol("_frmConfBal"));
  std::string message() {
    char buf[256];
    ObtemMsgErro(buf);
    return platform::cp1252_to_utf8(buf);
  }
};

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

template <typename W>
W* visible_top_level(const char* object_name = nullptr) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* typed = qobject_cast<W*>(w);
    if (typed && w->isVisible() && (!object_name || w->objectName() == object_name)) return typed;
  }
  return nullptr;
}

QDialog* conf_dialog() { return visible_top_level<QDialog>("TfrmConfBal"); }

template <typename W>
W* child(QWidget* parent, const char* name) {
  W* w = parent->findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The operator: steps run on the window thread, each once it returns true (polled every 20 ms).
// A step that never gets its condition fails the test and closes what is open, so the modal
// dialog never holds the test for good.
class Operator {
 public:
  using Step = std::function<bool()>;
  explicit Operator(std::deque<Step> steps) : steps_(std::move(steps)) {}

  void start() {
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    QTimer::singleShot(20, [this] { poll(); });
  }
  bool finished() const { return steps_.empty(); }

 private:
  void poll() {
    while (!steps_.empty() && steps_.front()()) {
      steps_.pop_front();
      deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    }
    if (steps_.empty()) return;
    if (std::chrono::steady_clock::now() > deadline_) {
      ADD_FAILURE() << "the dialog did not get where the operator expected; " << steps_.size()
                    << " steps left";
      steps_.clear();
      if (auto* box = visible_top_level<QMessageBox>()) box->reject();
      if (auto* d = conf_dialog()) d->done(0);
      return;
    }
    QTimer::singleShot(20, [this] { poll(); });
  }

  std::deque<Step> steps_;
  std::chrono::steady_clock::time_point deadline_;
};

// Clicks whose handler may open a modal box run from the event loop, not inside the operator's
// step: the box would otherwise hold the step, and the operator could never answer it.
void later(std::function<void()> act) { QTimer::singleShot(0, std::move(act)); }

// Started from the constructor of the QApplication that the library creates for its dialog.
std::function<void()> g_on_application;
void on_application() {
  if (auto f = std::exchange(g_on_application, nullptr)) f();
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    char tmpl[] = "/tmp/weighlib-dialog-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "devices");
    fs::current_path(dir_);
    ::setenv("TAVRINO_DEVICES", (dir_ / "devices").c_str(), 1);
    ASSERT_TRUE(lib_.dl.is_open()) << lib_.dl.error();
    ASSERT_NE(lib_.frmConfBal, nullptr);
  }
  void TearDown() override {
    for (int s = 0; s < 8; ++s) lib_.FinalizaLeitura(s);
    sims_.clear();
    ::unsetenv("TAVRINO_DEVICES");
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  Lib lib_;
  std::vector<std::unique_ptr<scalesim::ScaleSimulator>> sims_;
  fs::path old_, dir_;
};

// First in this file: no QApplication may exist yet in the process.
TEST_F(DialogTest, WithoutADisplayTheDialogCannotBeCreated) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  const std::string platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
  ::unsetenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  const std::string saved_display = display ? display : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  EXPECT_EQ(lib_.ConfiguraBalanca(0, nullptr), 0);
  EXPECT_EQ(lib_.message(), "Erro criando formulário de configuração da balança.");
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  if (display) ::setenv("DISPLAY", saved_display.c_str(), 1);
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_FALSE(fs::exists("Sclpars0.sys"));
}

// A host without Qt: the library makes a QApplication for the dialog and ends it afterwards. The
// scale the operator configures is then read from the simulator.
TEST_F(DialogTest, HostWithoutQtConfiguresAScaleThatIsThenRead) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  std::unique_ptr<Operator> op;
  g_on_application = [&] {
    op = std::make_unique<Operator>(std::deque<Operator::Step>{[&] {
      QDialog* d = conf_dialog();
      if (!d) return false;
      EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Configuração da balança 0"));
      EXPECT_TRUE(d->isModal());
      EXPECT_EQ(d->size(), QSize(283, 178));
      EXPECT_EQ(*lib_.frmConfBal != nullptr, true) << "_frmConfBal while the dialog is open";
      auto* modelo = child<QComboBox>(d, "cmbModelo");
      auto* porta = child<QComboBox>(d, "cmbPorta");
      auto* baud = child<QComboBox>(d, "cmbBaudRate");
      EXPECT_EQ(modelo->count(), 13);
      EXPECT_EQ(modelo->itemText(4), "Kordel - VKR Protoc.Demanda ou TX4500");
      EXPECT_EQ(porta->count(), 8);
      EXPECT_EQ(porta->itemText(7), "COM8");
      EXPECT_EQ(baud->count(), 6);
      EXPECT_EQ(baud->itemText(5), "38400");
      EXPECT_EQ(modelo->currentIndex(), 0);
      EXPECT_EQ(porta->currentText(), "COM2");
      EXPECT_EQ(baud->currentText(), "9600");
      EXPECT_FALSE(modelo->isEditable());
      EXPECT_TRUE(child<QLabel>(d, "Label1")->font().bold());
      // Tab order: the three lists, then the two buttons.
      QStringList order;
      QWidget* w = modelo;
      for (int i = 0; i < 5; ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
        order << w->objectName();
      }
      EXPECT_EQ(order.join(","), "cmbModelo,cmbPorta,cmbBaudRate,BitBtn1,BitBtn2");
      modelo->setCurrentIndex(4);
      porta->setCurrentIndex(2);
      QTest::keyClick(d, Qt::Key_Return);  // Enter: Salvar
      return true;
    }});
    op->start();
  };
  qAddPreRoutine(on_application);
  // Never left behind for a later QApplication, whatever happens here.
  struct Unhook {
    ~Unhook() { g_on_application = nullptr; }
  } unhook;

  EXPECT_EQ(lib_.ConfiguraBalanca(0, nullptr), 1);
  ASSERT_TRUE(op && op->finished());
  EXPECT_EQ(QCoreApplication::instance(), nullptr) << "the library's QApplication is gone";
  EXPECT_EQ(*lib_.frmConfBal, nullptr);
  EXPECT_EQ(file_text("Sclpars0.sys"), "04309600\r\n");

  auto sim = std::make_unique<scalesim::ScaleSimulator>("4", scalesim::ScaleState{.weight = 1.5});
  sim->link((dir_ / "devices" / "com3").string());
  sim->start();
  sims_.push_back(std::move(sim));
  ASSERT_EQ(lib_.InicializaLeitura(0), 1) << lib_.message();
  EXPECT_EQ(lib_.ObtemInformacao(0, 0), 2.0);
  EXPECT_DOUBLE_EQ(lib_.ObtemInformacao(0, 3), 1.5);
}

// A Qt host: the dialog belongs to the host's window; a port of another scale is refused in an
// error box while the dialog stays open; Esc cancels.
TEST_F(DialogTest, QtHostPortConflictThenCancel) {
  static int argc = 1;
  static char name[] = "host";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QWidget host;
  host.resize(400, 300);
  host.show();
  void* owner = reinterpret_cast<void*>(host.winId());
  ASSERT_EQ(lib_.SalvaParametrosBalanca(0, 0, 3, 9600), 1);

  Operator conflict({
      [&] {
        QDialog* d = conf_dialog();
        if (!d) return false;
        EXPECT_EQ(d->parentWidget(), &host);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Configuração da balança 1"));
        child<QComboBox>(d, "cmbPorta")->setCurrentIndex(2);
        later([b = child<QPushButton>(d, "BitBtn1")] { QTest::mouseClick(b, Qt::LeftButton); });
        return true;
      },
      [&] {
        auto* box = visible_top_level<QMessageBox>();
        if (!box) return false;
        EXPECT_EQ(box->windowTitle(), "Erro");
        EXPECT_EQ(box->text(), QString::fromUtf8("A Porta Serial selecionada já está sendo usada "
                                                 "em outra balança."));
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Ok)->click();
        return true;
      },
      [&] {
        if (visible_top_level<QMessageBox>()) return false;
        QDialog* d = conf_dialog();
        EXPECT_NE(d, nullptr) << "the dialog stays open";
        if (!d) return true;
        auto* porta = child<QComboBox>(d, "cmbPorta");
        EXPECT_EQ(porta->currentText(), "COM3") << "with the operator's choice";
        porta->setCurrentIndex(3);
        later([b = child<QPushButton>(d, "BitBtn1")] { QTest::mouseClick(b, Qt::LeftButton); });
        return true;
      },
  });
  conflict.start();
  EXPECT_EQ(lib_.ConfiguraBalanca(1, owner), 1);
  EXPECT_TRUE(conflict.finished());
  EXPECT_EQ(file_text("Sclpars1.sys"), "00409600\r\n");
  EXPECT_EQ(lib_.message(), "");

  Operator cancel({[&] {
    QDialog* d = conf_dialog();
    if (!d) return false;
    child<QComboBox>(d, "cmbModelo")->setCurrentIndex(7);
    QTest::keyClick(d, Qt::Key_Escape);
    return true;
  }});
  cancel.start();
  EXPECT_EQ(lib_.ConfiguraBalanca(1, owner), 1);
  EXPECT_TRUE(cancel.finished());
  EXPECT_EQ(file_text("Sclpars1.sys"), "00409600\r\n");
  EXPECT_EQ(QCoreApplication::instance(), &app) << "the host's application is left alone";
}

}  // namespace
