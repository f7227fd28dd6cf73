// Update: replaces the agent's executable with the product web server's current one, starts the
// agent and ends. No arguments.
#include <QApplication>
#include <QIcon>
#include <cstdlib>

#include "form1.h"
#include "platform/code_signature.h"
#include "platform/install_dir.h"
#include "platform/launcher.h"
#include "settings/settings.h"
#include "update_client/update_client.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Update");
  QApplication::setWindowIcon(QIcon(":/updater/icon.png"));

  using namespace tavrino::updater;
  const auto folder = platform::install_folder();
  // The agent's own settings file; only its [atualizacao] section concerns the updater.
  const tavrino::Settings settings =
      tavrino::read_settings_section(tavrino::settings_path(), "atualizacao");
  auto launcher = platform::make_shell_launcher();
  tavrino::update::UpdateClient services(
      settings.product_web_server, {settings.code_signing_publisher, settings.code_signing_ca_file},
      *launcher, {.timeout_seconds = 600, .show = platform::ShowWindow::maximized});
  const UpdaterPaths paths{folder, settings.product_web_server, platform::program_suffix(),
                           platform::detached_signature_suffix()};

  TForm1 form(paths, services);
  form.show();
  const int code = app.exec();
  // Closed while a download runs: the task cannot be interrupted and still uses the services
  // below, so the process ends here instead of tearing them down under it.
  if (form.task_running()) std::_Exit(code);
  return code;
}
