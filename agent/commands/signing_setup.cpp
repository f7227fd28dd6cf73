#include "signing_setup.h"

#include "certificate_settings.h"
#include "platform/install_dir.h"

namespace tavrino {
namespace {

certificate::CertificateSettings read_certificate_settings() {
  return certificate::CertificateSettingsFile(certificate::CertificateSettingsFile::default_path())
      .load_or_create();
}

}  // namespace

SigningCommandContext signing_context(const Settings& settings,
                                      std::function<std::string()> serial) {
  SigningCommandContext ctx;
  ctx.install_folder = platform::install_folder();
  ctx.allowed_download_hosts = settings.allowed_download_hosts;
  ctx.download.timeout_seconds = 120;
  ctx.download.max_bytes = 16ull << 20;  // invoices are small; a runaway body is not one
  ctx.pin = [] { return read_certificate_settings().password; };
  ctx.store = certificate::make_system_store(settings.pkcs11_modules, ctx.pin);
  ctx.serial = std::move(serial);
  // load_settings admits only 2 and 3.
  ctx.qr_code_version = static_cast<signing::QrCodeVersion>(settings.nfce_qr_code_version);
  return ctx;
}

std::function<std::string()> serial_from_settings_file() {
  return [] { return read_certificate_settings().serial; };
}

std::string prepare_certificate_settings() {
  try {
    read_certificate_settings();
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

void install_signing_commands(CommandServer& server, const SigningCommandContext& context) {
  server.set_command("download", make_download_command(context));
  server.set_command("assina_A3", make_assina_a3_command(context));
}

}  // namespace tavrino
