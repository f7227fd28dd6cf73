#include "support/test_pki.h"

#include <httplib.h>

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tavrino::testkit {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

PkeyPtr rsa_key() {
  PkeyPtr key(EVP_RSA_gen(2048));
  check(key != nullptr, "RSA key generation");
  return key;
}

void add_cnpj_alt_name(X509* cert, const std::string& cnpj) {
  GENERAL_NAMES* names = sk_GENERAL_NAME_new_null();
  GENERAL_NAME* name = GENERAL_NAME_new();
  ASN1_OCTET_STRING* value = ASN1_OCTET_STRING_new();
  ASN1_OCTET_STRING_set(value, reinterpret_cast<const unsigned char*>(cnpj.data()),
                        static_cast<int>(cnpj.size()));
  ASN1_TYPE* type = ASN1_TYPE_new();
  ASN1_TYPE_set(type, V_ASN1_OCTET_STRING, value);
  check(GENERAL_NAME_set0_othername(name, OBJ_txt2obj("2.16.76.1.3.3", 1), type) == 1, "otherName");
  sk_GENERAL_NAME_push(names, name);
  check(X509_add1_ext_i2d(cert, NID_subject_alt_name, names, 0, 0) == 1, "subjectAltName");
  GENERAL_NAMES_free(names);
}

void write_der(const fs::path& file, const unsigned char* data, int len) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), len);
  check(static_cast<bool>(out), "write DER");
}

std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void must_run(const std::string& command) {
  std::string out;
  if (run(command, &out) != 0) throw std::runtime_error("failed: " + command + "\n" + out);
}

}  // namespace

TestIdentity make_identity(const std::string& name, const std::string& cnpj, long serial,
                           bool cnpj_in_alt_name, bool cnpj_in_cn) {
  TestIdentity id;
  id.key = rsa_key();
  id.cert.reset(X509_new());
  X509* c = id.cert.get();
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), 3600L * 24 * 365);
  X509_set_pubkey(c, id.key.get());
  X509_NAME* subject = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(subject, "C", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("ICP-Brasil"), -1, -1, 0);
  const std::string cn = cnpj_in_cn ? name + ":" + cnpj : name;
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  X509_set_issuer_name(c, subject);
  if (cnpj_in_alt_name) add_cnpj_alt_name(c, cnpj);
  check(X509_sign(c, id.key.get(), EVP_sha256()) > 0, "certificate signature");

  BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(c), nullptr);
  char* hex = BN_bn2hex(bn);
  id.serial_hex = hex;
  OPENSSL_free(hex);
  BN_free(bn);
  return id;
}

void write_pem(const TestIdentity& id, const fs::path& key_file, const fs::path& cert_file) {
  FILE* k = std::fopen(key_file.c_str(), "wb");
  check(k && PEM_write_PrivateKey(k, id.key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "write key");
  std::fclose(k);
  FILE* c = std::fopen(cert_file.c_str(), "wb");
  check(c && PEM_write_X509(c, id.cert.get()) == 1, "write certificate");
  std::fclose(c);
}

TempDir::TempDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

int run(const std::string& command, std::string* out) {
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf{};
  std::string text;
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) text.append(buf.data(), n);
  const int status = ::pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SoftHsmToken::SoftHsmToken() {
  const auto conf = dir_.path() / "softhsm2.conf";
  fs::create_directories(dir_.path() / "tokens");
  {
    std::ofstream out(conf);
    out << "directories.tokendir = " << (dir_.path() / "tokens").string() << "\n"
        << "objectstore.backend = file\nlog.level = ERROR\nslots.removable = false\n";
  }
  ::setenv("SOFTHSM2_CONF", conf.c_str(), 1);
  std::string out;
  if (run(std::string(
              "softhsm2-util --init-token --free --label tavrino --so-pin 12345678 --pin ") +
              kPin,
          &out) != 0) {
    throw std::runtime_error("softhsm2-util --init-token: " + out);
  }
}

void SoftHsmToken::import_certificate(const TestIdentity& id, const std::string& ckaid_hex) {
  const auto cert_file = dir_.path() / ("cert-" + ckaid_hex + ".der");
  unsigned char* der = nullptr;
  const int len = i2d_X509(id.cert.get(), &der);
  write_der(cert_file, der, len);
  OPENSSL_free(der);
  std::string out;
  if (run("pkcs11-tool --module " + std::string(kModule) + " --login --pin " + kPin +
              " --write-object " + shell_quote(cert_file.string()) + " --type cert --id " +
              ckaid_hex + " --label cert" + ckaid_hex,
          &out) != 0) {
    throw std::runtime_error("pkcs11-tool --write-object cert: " + out);
  }
}

void SoftHsmToken::import(const TestIdentity& id, const std::string& ckaid_hex) {
  const auto key_file = dir_.path() / ("key-" + ckaid_hex + ".pem");
  const auto cert_file = dir_.path() / ("cert-" + ckaid_hex + ".pem");
  write_pem(id, key_file, cert_file);
  std::string out;
  if (run("softhsm2-util --import " + shell_quote(key_file.string()) +
              " --token tavrino --label key" + ckaid_hex + " --id " + ckaid_hex + " --pin " + kPin,
          &out) != 0) {
    throw std::runtime_error("softhsm2-util --import: " + out);
  }
  import_certificate(id, ckaid_hex);
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  check(static_cast<bool>(out.flush()), "write file");
}

SigningKit::SigningKit(const fs::path& dir) : dir_(dir) {
  fs::create_directories(dir_);
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
  const auto p = [this](const std::string& name) { return shell_quote((dir_ / name).string()); };
  must_run("openssl req -x509" + ec + "-keyout " + p("ca.key") + " -out " + p("ca.pem") +
           " -days 30 -subj '/CN=Tavrino Test CA' -addext basicConstraints=critical,CA:TRUE"
           " -addext keyUsage=critical,keyCertSign,cRLSign");
  issue("publisher", kPublisher, "codeSigning");
  issue("other", "Outra Empresa Ltda", "codeSigning");
  issue("server", kPublisher, "serverAuth");
  must_run("openssl req -x509" + ec + "-keyout " + p("untrusted.key") + " -out " +
           p("untrusted.pem") + " -days 30 -subj '/CN=" + kPublisher +
           "' -addext extendedKeyUsage=codeSigning");
}

void SigningKit::issue(const std::string& name, const std::string& cn, const std::string& usage) {
  const auto p = [this](const std::string& file) { return shell_quote((dir_ / file).string()); };
  write_file(
      dir_ / (name + ".ext"),
      "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=" + usage + "\n");
  must_run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
           p(name + ".key") + " -out " + p(name + ".csr") + " -subj '/O=Teste/CN=" + cn + "'");
  must_run("openssl x509 -req -in " + p(name + ".csr") + " -CA " + p("ca.pem") + " -CAkey " +
           p("ca.key") + " -CAcreateserial -days 30 -out " + p(name + ".pem") + " -extfile " +
           p(name + ".ext"));
}

void SigningKit::sign(const fs::path& file, Signer who) const {
  const std::string name = who == Signer::publisher      ? "publisher"
                           : who == Signer::other_name   ? "other"
                           : who == Signer::server_usage ? "server"
                                                         : "untrusted";
  must_run("openssl cms -sign -binary -md sha256 -in " + shell_quote(file.string()) + " -signer " +
           shell_quote((dir_ / (name + ".pem")).string()) + " -inkey " +
           shell_quote((dir_ / (name + ".key")).string()) + " -outform DER -out " +
           shell_quote(file.string() + ".p7s"));
}

struct FolderServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
};

FolderServer::FolderServer(const fs::path& root) : impl_(std::make_unique<Impl>()) {
  impl_->server.set_mount_point("/", root.string());
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  check(impl_->port > 0, "loopback web server port");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // stop() is lost on a server whose loop has not started yet.
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FolderServer::~FolderServer() {
  impl_->server.stop();
  impl_->thread.join();
}

std::string FolderServer::base() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

}  // namespace tavrino::testkit
