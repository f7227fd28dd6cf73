// Test certificates made with OpenSSL when the tests run: e-CNPJ certificates carrying the CNPJ
// in the ICP-Brasil otherName (and after ":" in the common name), their RSA-2048 keys, and a
// SoftHSM2 token holding them under a private SOFTHSM2_CONF.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tavrino::testkit {

struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Deleter {
  void operator()(X509* c) const { X509_free(c); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

struct TestIdentity {
  PkeyPtr key;
  X509Ptr cert;
  std::string serial_hex;  // upper case
};

// cnpj_in_alt_name: put the CNPJ in subjectAltName otherName 2.16.76.1.3.3; the common name is
// always "<name>:<cnpj>" unless cnpj_in_cn is false.
TestIdentity make_identity(const std::string& name, const std::string& cnpj, long serial,
                           bool cnpj_in_alt_name = true, bool cnpj_in_cn = true);

void write_pem(const TestIdentity& id, const std::filesystem::path& key_file,
               const std::filesystem::path& cert_file);

// The whole file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& p);

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A SoftHSM2 token initialised in its own folder; SOFTHSM2_CONF points there for this process.
class SoftHsmToken {
 public:
  static constexpr const char* kModule = "/usr/lib/softhsm/libsofthsm2.so";
  static constexpr const char* kPin = "4321";

  SoftHsmToken();
  // Imports the key and certificate under the given CKA_ID (hex, two digits per byte).
  void import(const TestIdentity& id, const std::string& ckaid_hex);
  // Imports only the certificate (a certificate without a key on the token).
  void import_certificate(const TestIdentity& id, const std::string& ckaid_hex);

 private:
  TempDir dir_;
};

// Runs a command line through the shell; returns its exit status, output in *out when given.
int run(const std::string& command, std::string* out = nullptr);

}  // namespace tavrino::testkit
