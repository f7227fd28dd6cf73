#include "certificate_store.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>

namespace tavrino::certificate {
namespace {

std::string one_line(X509_NAME* name) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(n));
}

std::string normalized(const std::string& serial) {
  std::string out;
  for (const char c : serial) {
    if (c == ' ' || c == ':') continue;
    if (out.empty() && c == '0') continue;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

class SoftwareKey : public SigningKey {
 public:
  SoftwareKey(EVP_PKEY* key, X509* cert) : key_(key), cert_(cert) {
    EVP_PKEY_up_ref(key_);
    X509_up_ref(cert_);
  }
  ~SoftwareKey() override {
    EVP_PKEY_free(key_);
    X509_free(cert_);
  }
  EVP_PKEY* private_key() const override { return key_; }
  X509* certificate() const override { return cert_; }

 private:
  EVP_PKEY* key_;
  X509* cert_;
};

}  // namespace

CertificateInfo describe_certificate(X509* cert) {
  CertificateInfo info;
  std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(
      ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr), BN_free);
  if (bn) {
    char* hex = BN_bn2hex(bn.get());
    info.serial = hex;
    OPENSSL_free(hex);
  }
  info.subject = one_line(X509_get_subject_name(cert));
  info.issuer = one_line(X509_get_issuer_name(cert));
  std::tm tm{};
  if (ASN1_TIME_to_tm(X509_get0_notAfter(cert), &tm) == 1) {
#ifdef _WIN32
    info.not_after = std::chrono::system_clock::from_time_t(_mkgmtime(&tm));
#else
    info.not_after = std::chrono::system_clock::from_time_t(timegm(&tm));
#endif
  }
  return info;
}

std::string short_date(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  char buf[16];
  std::strftime(buf, sizeof buf, "%d/%m/%Y", &tm);
  return buf;
}

bool same_serial(const std::string& a, const std::string& b) {
  const auto na = normalized(a);
  return !na.empty() && na == normalized(b);
}

std::unique_ptr<SigningKey> make_software_key(EVP_PKEY* key, X509* cert) {
  return std::make_unique<SoftwareKey>(key, cert);
}

}  // namespace tavrino::certificate
