// The certificates installed for the user that can sign (a private key goes with them), behind one
// small interface: PKCS#11 tokens on Linux, the user's "MY" store on Windows.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrino::certificate {

struct CertificateInfo {
  std::string serial;  // hexadecimal, upper case, as the system shows it
  std::string subject;
  std::string issuer;
  std::chrono::system_clock::time_point not_after;
};

// Fills the fields above from a certificate.
CertificateInfo describe_certificate(X509* cert);

// Day/month/year of the expiry in local time, the short date of the window ("31/12/2027").
std::string short_date(std::chrono::system_clock::time_point when);

// Serial numbers compare without regard to case, blanks, colons and leading zeros.
bool same_serial(const std::string& a, const std::string& b);

class CertificateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A certificate with its private key, ready to sign. Whatever the key needs (a token session, a
// loaded module) stays alive as long as this object.
class SigningKey {
 public:
  virtual ~SigningKey() = default;
  virtual EVP_PKEY* private_key() const = 0;
  virtual X509* certificate() const = 0;
};

class CertificateStore {
 public:
  virtual ~CertificateStore() = default;
  virtual std::vector<CertificateInfo> list() = 0;
  virtual std::optional<CertificateInfo> find_by_serial(const std::string& serial) = 0;
  // Opens the key of the certificate with that serial number, logging in with the PIN where the
  // store needs one. Throws CertificateError with a message for the user.
  virtual std::unique_ptr<SigningKey> open_signing_key(const std::string& serial,
                                                       const std::string& pin) = 0;
};

// The system's store: the user's "MY" store on Windows, the given PKCS#11 modules elsewhere (pin
// gives the saved password, used to see keys on tokens that hide them until login).
std::shared_ptr<CertificateStore> make_system_store(const std::vector<std::string>& pkcs11_modules,
                                                    std::function<std::string()> pin);

// A certificate and key held in memory (PEM files, PKCS#12): software certificates and tests.
std::unique_ptr<SigningKey> make_software_key(EVP_PKEY* key, X509* cert);

}  // namespace tavrino::certificate
