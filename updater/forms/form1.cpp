#include "form1.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <chrono>
#include <future>

#include "ui_form1.h"

namespace tavrino::updater {

bool WindowGate::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (closed_ || !qApp) return false;
  QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
  return true;
}

void WindowGate::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

bool WindowGate::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

namespace {

struct WindowClosed {};

// The task's messages: shown on the window thread, the task waiting until they are closed.
class WindowMessages : public UpdaterMessages {
 public:
  WindowMessages(std::shared_ptr<WindowGate> gate, QPointer<QWidget> parent)
      : gate_(std::move(gate)), parent_(std::move(parent)) {}

  void task_dialog(const std::string& text) override {
    // Task dialogs are a Windows feature; elsewhere a message box with the same parts.
    show(QMessageBox::Question, QString::fromUtf8(texts::kTaskTitle), QString::fromUtf8(text));
  }
  void message(const std::string& text) override {
    show(QMessageBox::NoIcon, QString::fromUtf8(text), {});
  }

 private:
  void show(QMessageBox::Icon icon, const QString& text, const QString& detail) {
    auto shown = std::make_shared<std::promise<void>>();
    auto closed = shown->get_future();
    QPointer<QWidget> parent = parent_;
    if (!gate_->post([shown, parent, icon, text, detail] {
          QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok,
                          parent.data());
          if (!detail.isEmpty()) box.setInformativeText(detail);
          box.exec();
          shown->set_value();
        })) {
      throw WindowClosed{};
    }
    while (closed.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      if (gate_->closed()) throw WindowClosed{};
    }
  }

  std::shared_ptr<WindowGate> gate_;
  QPointer<QWidget> parent_;
};

}  // namespace

TForm1::TForm1(UpdaterPaths paths, UpdateServices& services, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TForm1>()),
      paths_(std::move(paths)),
      services_(services),
      gate_(std::make_shared<WindowGate>()),
      running_(std::make_shared<std::atomic<bool>>(false)) {
  ui->setupUi(this);
  // Single border: system menu and minimize only, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(764, 214);
  // Centred on the screen, not where the window system happens to put it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect placed = geometry();
    placed.moveCenter(screen->availableGeometry().center());
    move(placed.topLeft());
  }
  FormCreate();
}

TForm1::~TForm1() {
  gate_->close();
  if (task_.joinable()) {
    // A task still inside a download cannot be interrupted; it finds the gate closed afterwards
    // and ends without touching the window.
    if (*running_) {
      task_.detach();
    } else {
      task_.join();
    }
  }
}

bool TForm1::task_running() const { return *running_; }

void TForm1::FormCreate() {
  *running_ = true;
  task_ = std::thread([paths = paths_, &services = services_, gate = gate_, running = running_,
                       window = QPointer<QWidget>(this)] {
    try {
      WindowMessages messages(gate, window);
      if (run_update_sequence(paths, services, messages) == UpdateOutcome::done) {
        gate->post([] { QApplication::quit(); });
      }
    } catch (const WindowClosed&) {
    }
    *running = false;
  });
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TForm1::FormShow() { update(); }

}  // namespace tavrino::updater
