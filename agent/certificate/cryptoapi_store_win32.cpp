// The provider key is put behind an EVP_PKEY with an RSA method, which OpenSSL 3 keeps as a
// deprecated interface; a full OpenSSL provider would be far more code for the same signature.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "cryptoapi_store_win32.h"

// clang-format off
#include <windows.h>
#include <wincrypt.h>
#include <ncrypt.h>
// clang-format on

#include <openssl/objects.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <vector>

namespace tavrino::certificate {
namespace {

struct StoreHandle {
  HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                    CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_READONLY_FLAG, L"MY");
  ~StoreHandle() {
    if (store) CertCloseStore(store, 0);
  }
};

X509* to_x509(PCCERT_CONTEXT ctx) {
  const unsigned char* p = ctx->pbCertEncoded;
  return d2i_X509(nullptr, &p, static_cast<long>(ctx->cbCertEncoded));
}

bool has_private_key(PCCERT_CONTEXT ctx) {
  DWORD size = 0;
  return CertGetCertificateContextProperty(ctx, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size) &&
         size > 0;
}

// Walks the store; f returns true to stop. The context handed to f is valid during the call only.
template <typename F>
void for_each_signing_cert(F&& f) {
  StoreHandle h;
  if (!h.store) throw CertificateError("Não foi possível abrir o repositório de certificados");
  PCCERT_CONTEXT ctx = nullptr;
  while ((ctx = CertEnumCertificatesInStore(h.store, ctx)) != nullptr) {
    if (!has_private_key(ctx)) continue;
    X509* x = to_x509(ctx);
    if (!x) continue;
    bool stop = false;
    try {
      stop = f(ctx, x);
    } catch (...) {
      X509_free(x);
      CertFreeCertificateContext(ctx);
      throw;
    }
    X509_free(x);
    if (stop) {
      CertFreeCertificateContext(ctx);
      break;
    }
  }
}

// The provider key behind an OpenSSL RSA key: the RSA method signs through CNG or the legacy CSP.
struct ProviderKey {
  HCRYPTPROV_OR_NCRYPT_KEY_HANDLE handle = 0;
  DWORD key_spec = 0;
  BOOL must_free = FALSE;
  ~ProviderKey() {
    if (!must_free || !handle) return;
    if (key_spec == CERT_NCRYPT_KEY_SPEC)
      NCryptFreeObject(handle);
    else
      CryptReleaseContext(handle, 0);
  }
};

int provider_index() {
  static const int index = RSA_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

int provider_sign(int type, const unsigned char* m, unsigned int m_len, unsigned char* sigret,
                  unsigned int* siglen, const RSA* rsa) {
  auto* key = static_cast<ProviderKey*>(RSA_get_ex_data(rsa, provider_index()));
  if (!key) return 0;
  const DWORD size = static_cast<DWORD>(RSA_size(rsa));
  if (key->key_spec == CERT_NCRYPT_KEY_SPEC) {
    BCRYPT_PKCS1_PADDING_INFO padding{};
    switch (type) {
      case NID_sha1:
        padding.pszAlgId = BCRYPT_SHA1_ALGORITHM;
        break;
      case NID_sha256:
        padding.pszAlgId = BCRYPT_SHA256_ALGORITHM;
        break;
      default:
        return 0;
    }
    DWORD out = 0;
    const SECURITY_STATUS st = NCryptSignHash(key->handle, &padding, const_cast<PBYTE>(m), m_len,
                                              sigret, size, &out, BCRYPT_PAD_PKCS1);
    if (st != ERROR_SUCCESS) return 0;
    *siglen = out;
    return 1;
  }
  ALG_ID alg = 0;
  switch (type) {
    case NID_sha1:
      alg = CALG_SHA1;
      break;
    case NID_sha256:
      alg = CALG_SHA_256;
      break;
    default:
      return 0;
  }
  HCRYPTHASH hash = 0;
  if (!CryptCreateHash(key->handle, alg, 0, 0, &hash)) return 0;
  DWORD out = size;
  const bool ok = CryptSetHashParam(hash, HP_HASHVAL, m, 0) &&
                  CryptSignHashW(hash, key->key_spec, nullptr, 0, sigret, &out);
  CryptDestroyHash(hash);
  if (!ok) return 0;
  std::reverse(sigret, sigret + out);  // CryptoAPI gives little-endian signatures
  *siglen = out;
  return 1;
}

int provider_finish(RSA* rsa) {
  delete static_cast<ProviderKey*>(RSA_get_ex_data(rsa, provider_index()));
  RSA_set_ex_data(rsa, provider_index(), nullptr);
  return 1;
}

RSA_METHOD* provider_method() {
  static RSA_METHOD* method = [] {
    RSA_METHOD* m = RSA_meth_dup(RSA_get_default_method());
    RSA_meth_set1_name(m, "Tavrino CryptoAPI key");
    RSA_meth_set_sign(m, provider_sign);
    RSA_meth_set_finish(m, provider_finish);
    return m;
  }();
  return method;
}

class ProviderSigningKey : public SigningKey {
 public:
  ProviderSigningKey(EVP_PKEY* key, X509* cert) : key_(key), cert_(cert) {}
  ~ProviderSigningKey() override {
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

std::vector<CertificateInfo> CryptoApiStore::list() {
  std::vector<CertificateInfo> out;
  for_each_signing_cert([&](PCCERT_CONTEXT, X509* x) {
    out.push_back(describe_certificate(x));
    return false;
  });
  return out;
}

std::optional<CertificateInfo> CryptoApiStore::find_by_serial(const std::string& serial) {
  std::optional<CertificateInfo> found;
  for_each_signing_cert([&](PCCERT_CONTEXT, X509* x) {
    auto info = describe_certificate(x);
    if (!same_serial(info.serial, serial)) return false;
    found = std::move(info);
    return true;
  });
  return found;
}

std::unique_ptr<SigningKey> CryptoApiStore::open_signing_key(const std::string& serial,
                                                             const std::string&) {
  std::unique_ptr<SigningKey> result;
  for_each_signing_cert([&](PCCERT_CONTEXT ctx, X509* x) {
    if (!same_serial(describe_certificate(x).serial, serial)) return false;
    auto provider = std::make_unique<ProviderKey>();
    if (!CryptAcquireCertificatePrivateKey(ctx, CRYPT_ACQUIRE_PREFER_NCRYPT_KEY_FLAG, nullptr,
                                           &provider->handle, &provider->key_spec,
                                           &provider->must_free)) {
      throw CertificateError("Não foi possível acessar a chave privada do certificado " + serial);
    }
    EVP_PKEY* pub = X509_get_pubkey(x);
    const RSA* pub_rsa = pub ? EVP_PKEY_get0_RSA(pub) : nullptr;
    if (!pub_rsa) {
      EVP_PKEY_free(pub);
      throw CertificateError("O certificado " + serial + " não tem chave RSA");
    }
    RSA* rsa = RSAPublicKey_dup(pub_rsa);
    EVP_PKEY_free(pub);
    RSA_set_method(rsa, provider_method());
    RSA_set_ex_data(rsa, provider_index(), provider.release());
    EVP_PKEY* key = EVP_PKEY_new();
    EVP_PKEY_assign_RSA(key, rsa);
    result = std::make_unique<ProviderSigningKey>(key, X509_dup(x));
    return true;
  });
  if (!result)
    throw CertificateError("Certificado de número de série " + serial + " não encontrado");
  return result;
}

std::shared_ptr<CertificateStore> make_system_store(const std::vector<std::string>&,
                                                    std::function<std::string()>) {
  return std::make_shared<CryptoApiStore>();
}

}  // namespace tavrino::certificate
