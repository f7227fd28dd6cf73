// The certificate panel over the agent's Certificado.txt and certificate store.
#pragma once

#include <memory>

#include "certificate_panel.h"
#include "certificate_settings.h"
#include "certificate_store.h"

namespace tavrino::window {

class SettingsFileAdapter : public CertificateFile {
 public:
  explicit SettingsFileAdapter(certificate::CertificateSettingsFile file)
      : file_(std::move(file)) {}
  std::string display_path() const override;
  CertificateFields load() override;
  void save(const CertificateFields& fields) override;

 private:
  certificate::CertificateSettingsFile file_;
};

// The store arrives with the signing commands, when the window makes the server active.
class StoreAdapter : public CertificateList {
 public:
  void set_store(std::shared_ptr<certificate::CertificateStore> store) {
    store_ = std::move(store);
  }
  std::vector<CertificateEntry> list() override;

 private:
  std::shared_ptr<certificate::CertificateStore> store_;
};

}  // namespace tavrino::window
