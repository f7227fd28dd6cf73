// WeighLibConfBal.so: the configuration dialog as a Qt Widgets form, loaded by WeighLib when a host
// calls ConfiguraBalanca. A host without a QApplication gets one for the dialog's life.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWindow>
#include <memory>

#include "forms/conf_bal_view.h"
#include "ui_untConfBal.h"

namespace {

using weighlib::ConfBalForm;
using weighlib::ConfBalList;

class QtConfBalView final : public QDialog, public weighlib::ConfBalView {
 public:
  QtConfBalView(ConfBalForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    ui_.setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    ui_.BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui_.BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(ui_.BitBtn1, &QPushButton::clicked, this, [this] { form_.BitBtn1Click(*this); });
    connect(ui_.BitBtn2, &QPushButton::clicked, this, [this] { form_.BitBtn2Click(*this); });
  }

  void set_caption(const std::string& text) override {
    setWindowTitle(QString::fromStdString(text));
  }
  void fill(ConfBalList list, const std::vector<std::string>& rows) override {
    QComboBox* box = combo(list);
    box->clear();
    for (const auto& row : rows) box->addItem(QString::fromStdString(row));
  }
  void select(ConfBalList list, int row) override { combo(list)->setCurrentIndex(row); }
  int selected(ConfBalList list) override { return combo(list)->currentIndex(); }
  int error_box(const std::string& text, const std::string& caption) override {
    QMessageBox::critical(this, QString::fromStdString(caption), QString::fromStdString(text));
    return 1;
  }
  void* window_handle() override { return reinterpret_cast<void*>(winId()); }
  void close_dialog() override { QDialog::done(QDialog::Accepted); }

 protected:
  void showEvent(QShowEvent* event) override {
    if (!shown_) {
      shown_ = true;
      form_.FormShow(*this);
      // Centred on the screen, whoever owns it.
      if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
  }
  // Esc and the title bar's close icon act as the Cancelar button.
  void reject() override { form_.BitBtn2Click(*this); }

 private:
  QComboBox* combo(ConfBalList list) {
    switch (list) {
      case ConfBalList::Modelo:
        return ui_.cmbModelo;
      case ConfBalList::Porta:
        return ui_.cmbPorta;
      case ConfBalList::BaudRate:
        break;
    }
    return ui_.cmbBaudRate;
  }

  ConfBalForm& form_;
  Ui::TfrmConfBal ui_;
  bool shown_ = false;
};

// The host's window among this process's Qt windows, by its native id.
QWidget* owner_widget(void* owner) {
  if (!owner) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->internalWinId() == reinterpret_cast<WId>(owner)) return w;
  return nullptr;
}

bool can_create_application() {
  // Without a display QApplication ends the process; the host must not go down with the dialog.
  return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
         qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

int show_dialog(ConfBalForm& form, void* owner) {
  QWidget* parent = owner_widget(owner);
  QtConfBalView dialog(form, parent);
  std::unique_ptr<QWindow> foreign;
  if (!parent && owner && QGuiApplication::platformName() == QLatin1String("xcb")) {
    // A host window of another toolkit: the dialog stays above it.
    foreign.reset(QWindow::fromWinId(reinterpret_cast<WId>(owner)));
    dialog.winId();
    if (foreign && dialog.windowHandle()) dialog.windowHandle()->setTransientParent(foreign.get());
  }
  dialog.exec();
  return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int weighlib_show_conf_bal(ConfBalForm* form,
                                                                             void* owner) {
  if (!form) return 0;
  try {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
      // Widgets need a QApplication and its own thread.
      if (!qobject_cast<QApplication*>(existing) || QThread::currentThread() != existing->thread())
        return 0;
      return show_dialog(*form, owner);
    }
    if (!can_create_application()) return 0;
    static int argc = 1;
    static char name[] = "WeighLib";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    return show_dialog(*form, owner);
  } catch (...) {
    return 0;
  }
}
