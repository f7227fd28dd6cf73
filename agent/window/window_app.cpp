#include "window_app.h"

#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>

#include "main_form_texts.h"
#include "platform/code_signature.h"
#include "platform/install_dir.h"
#include "platform/launcher.h"
#include "qt_dialogs.h"
#include "uMainForm.h"
#include "update_client/update_client.h"

namespace tavrino::window {

int run_window_agent(int& argc, char** argv, WindowAgentSetup& setup) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tavrino");
  QApplication::setWindowIcon(QIcon(":/agent/icon.png"));
  // Hiding the window to the tray must not end the agent.
  QApplication::setQuitOnLastWindowClosed(false);

  QtMessageBoxes boxes;
  CertificateSelectionDialog chooser;
  auto launcher = platform::make_shell_launcher();
  update::UpdateClient updates(
      setup.product_web_server, {setup.code_signing_publisher, setup.code_signing_ca_file},
      *launcher, {.timeout_seconds = 300, .show = platform::ShowWindow::normal});

  MainFormServices services;
  services.boxes = &boxes;
  services.certificate_file = setup.certificate_file;
  services.certificates = setup.certificates;
  services.chooser = &chooser;
  services.launcher = launcher.get();
  services.update_services = &updates;
  services.update_paths = {platform::install_folder(), setup.product_web_server,
                           platform::program_suffix(), platform::detached_signature_suffix()};
  services.about = setup.about_text;
  services.activate_server = [&setup](TMainForm& form) {
    setup.set_log_sink(form.log_sink());
    setup.set_serial_reader(form.serial_reader());
    return setup.start_server();
  };
  services.quit = [] { QApplication::quit(); };
  services.tray_available = QSystemTrayIcon::isSystemTrayAvailable();

  TMainForm form(services);
  boxes.set_parent(&form);
  chooser.set_parent(&form);
  form.show();
  const int code = QApplication::exec();
  // Readers waiting on the window give up first, so that stopping the server cannot block.
  form.begin_shutdown();
  setup.stop_server();
  return code;
}

}  // namespace tavrino::window
