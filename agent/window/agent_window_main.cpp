#include "agent_window_main.h"

#include <QApplication>
#include <QMessageBox>

#include "certificate_adapters.h"
#include "main_form_texts.h"
#include "platform/install_dir.h"
#include "server/command_server.h"
#include "settings/settings.h"
#include "signing_setup.h"
#include "window_app.h"

namespace tavrino::window {

int run_agent_window(int& argc, char** argv) {
  platform::ensure_install_folder();
  const Settings settings = load_settings(settings_path());
  CommandServer server(settings);

  WindowAgentSetup setup;
  setup.product_web_server = settings.product_web_server;
  while (!setup.product_web_server.empty() && setup.product_web_server.back() == '/') {
    setup.product_web_server.pop_back();
  }
  setup.code_signing_publisher = settings.code_signing_publisher;
  setup.code_signing_ca_file = settings.code_signing_ca_file;
  setup.about_text =
      about_text(settings.support_contacts, settings.support_phone, settings.support_hours);
  SettingsFileAdapter certificate_file{
      certificate::CertificateSettingsFile(certificate::CertificateSettingsFile::default_path())};
  StoreAdapter certificates;
  setup.certificate_file = &certificate_file;
  setup.certificates = &certificates;
  setup.set_log_sink = [&server](auto sink) { server.set_log_sink(std::move(sink)); };
  // assina_A3 signs with the serial number the window shows, read through the window thread.
  setup.set_serial_reader = [&](std::function<std::string()> reader) {
    const SigningCommandContext context = signing_context(settings, std::move(reader));
    certificates.set_store(context.store);
    install_signing_commands(server, context);
  };
  setup.start_server = [&server] {
    server.start();
    return server.port();
  };
  setup.stop_server = [&server] { server.stop(); };
  return run_window_agent(argc, argv, setup);
}

void show_start_failure(int& argc, char** argv, const char* message) {
  QApplication app(argc, argv);
  QMessageBox::critical(nullptr, QString::fromUtf8(texts::kTitle), QString::fromUtf8(message));
}

}  // namespace tavrino::window
