// Certificates of the current user's "MY" store through CryptoAPI; the private key stays in its
// provider (CNG or a legacy CSP, smart-card middleware included), which asks for the PIN itself.
#pragma once

#include "certificate_store.h"

namespace tavrino::certificate {

class CryptoApiStore : public CertificateStore {
 public:
  std::vector<CertificateInfo> list() override;
  std::optional<CertificateInfo> find_by_serial(const std::string& serial) override;
  // The PIN is not used: the provider's own dialog asks for it.
  std::unique_ptr<SigningKey> open_signing_key(const std::string& serial,
                                               const std::string& pin) override;
};

}  // namespace tavrino::certificate
