// TMainForm: the agent's one window (status caption, certificate panel, request log), its tray icon
// with the popup menu, and the update check. Handlers run on the window thread; the serving threads
// reach the window only through log_sink() and serial_reader().
#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "certificate_panel.h"
#include "platform/launcher.h"
#include "update_check.h"

class QMenu;
class QSystemTrayIcon;

QT_BEGIN_NAMESPACE
namespace Ui {
class TMainForm;
}
QT_END_NAMESPACE

namespace tavrino::window {

class TMainForm;

struct MainFormServices {
  MessageBoxes* boxes = nullptr;
  CertificateFile* certificate_file = nullptr;
  CertificateList* certificates = nullptr;
  CertificateChooser* chooser = nullptr;
  platform::Launcher* launcher = nullptr;
  UpdateServices* update_services = nullptr;
  UpdatePaths update_paths;
  std::string about;  // the About message
  // FormCreate: makes the command server active, its log going to this window, and returns the
  // port it listens on; throws std::exception when it cannot listen.
  std::function<int(TMainForm&)> activate_server;
  // Ends the agent (the command server stops with it).
  std::function<void()> quit;
  bool tray_available = true;
};

class TMainForm : public QWidget {
  Q_OBJECT

 public:
  explicit TMainForm(MainFormServices services, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The memo keeps this many lines: the agent runs for weeks.
  static constexpr int kLogLines = 100000;

  // For the command server: appends the nine lines on the window thread (callable from any thread).
  std::function<void(const std::vector<std::string>&)> log_sink();
  // For assina_A3: the text of numero_serie, read on the window thread (callable from any thread;
  // throws std::runtime_error once the window is closing).
  std::function<std::string()> serial_reader();
  // Called before the command server stops: waiting readers give up instead of blocking it.
  void begin_shutdown();

  bool initialization_done() const { return FInitialization; }
  QMenu* popup_menu() const { return PopupMenu1; }
  QSystemTrayIcon* tray_icon() const { return TrayIcon1; }
  void append_log(const QString& line);

 public slots:
  void Mostrar1Click();
  void Esconder1Click();
  void VisitarTavrinocombr1Click();
  void VerificarAtualizaes1Click();
  void LogdeAtualizao1Click();
  void SobreoGerenciador1Click();
  void Finalizatr1Click();
  void salvarClick();
  void carrega_certificadosClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void build_tray();

  std::unique_ptr<Ui::TMainForm> ui;
  MainFormServices services_;
  QSystemTrayIcon* TrayIcon1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  bool FInitialization = false;
  std::shared_ptr<std::atomic<bool>> closing_;
};

}  // namespace tavrino::window
