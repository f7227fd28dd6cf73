#include "certificate_adapters.h"

#include <stdexcept>

namespace tavrino::window {

std::string SettingsFileAdapter::display_path() const { return file_.path().string(); }

CertificateFields SettingsFileAdapter::load() {
  const auto s = file_.load_or_create();
  return {s.serial, s.expiry, s.password};
}

void SettingsFileAdapter::save(const CertificateFields& fields) {
  certificate::CertificateSettings s;
  s.serial = fields.serial;
  s.expiry = fields.expiry;
  s.password = fields.password;
  file_.save(s);
}

std::vector<CertificateEntry> StoreAdapter::list() {
  if (!store_) throw std::runtime_error("O repositório de certificados não está disponível.");
  std::vector<CertificateEntry> entries;
  for (const auto& info : store_->list()) {
    entries.push_back(
        {info.serial, info.subject, info.issuer, certificate::short_date(info.not_after)});
  }
  return entries;
}

}  // namespace tavrino::window
