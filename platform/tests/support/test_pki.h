// Test support for everything signed or verified: temporary folders and files, a private CA with
// code-signing certificates and detached signatures of programs (made by the openssl tool), a
// loopback web server serving a folder, e-CNPJ certificates carrying the CNPJ in the ICP-Brasil
// otherName (and after ":" in the common name) with their RSA-2048 keys, and a SoftHSM2 token
// holding them under a private SOFTHSM2_CONF.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tavrino::testkit {

namespace fs = std::filesystem;

// The whole file's bytes; empty when it cannot be read.
std::string read_file(const fs::path& p);

// Writes the bytes over the file, creating its folders.
void write_file(const fs::path& p, const std::string& bytes);

// Runs a command line through the shell; returns its exit status, output in *out when given.
int run(const std::string& command, std::string* out = nullptr);

// A fresh folder under the system's temporary folder, named after the tag, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& tag = "tavrino-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// --- Code signatures of downloaded programs ---

inline const std::string kPublisher = "Tavrino Sistemas Ltda";

enum class Signer {
  publisher,     // code signing, the configured publisher's name, issued by the test CA
  other_name,    // code signing, issued by the test CA to another company
  server_usage,  // the publisher's name, but only TLS server usage
  untrusted,     // the publisher's name and code signing, self-signed (no trusted issuer)
};

// A private CA and one certificate per Signer, made in the given folder.
class SigningKit {
 public:
  explicit SigningKit(const fs::path& dir);
  fs::path ca_file() const { return dir_ / "ca.pem"; }
  // Writes file + ".p7s", a detached DER signature of the file's bytes.
  void sign(const fs::path& file, Signer who) const;

 private:
  void issue(const std::string& name, const std::string& cn, const std::string& usage);
  fs::path dir_;
};

// Serves a folder over HTTP on a free loopback port; stopped and joined on every exit path.
class FolderServer {
 public:
  explicit FolderServer(const fs::path& root);
  ~FolderServer();
  FolderServer(const FolderServer&) = delete;
  FolderServer& operator=(const FolderServer&) = delete;
  std::string base() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// --- e-CNPJ certificates and the A3 token ---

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

void write_pem(const TestIdentity& id, const fs::path& key_file, const fs::path& cert_file);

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

}  // namespace tavrino::testkit
