#include "pkcs11_store.h"

#include <libp11.h>
#include <openssl/sha.h>
#include <openssl/x509v3.h>

#include <cstring>

namespace tavrino::certificate {

struct Pkcs11Store::Module {
  PKCS11_CTX* ctx = nullptr;
  ~Module() {
    if (ctx) {
      PKCS11_CTX_unload(ctx);
      PKCS11_CTX_free(ctx);
    }
  }
};

namespace {

// The slots of one module, enumerated afresh for each operation so that tokens plugged in later
// are seen; releasing them closes their sessions.
class SlotList {
 public:
  explicit SlotList(PKCS11_CTX* ctx) : ctx_(ctx) {
    if (PKCS11_enumerate_slots(ctx_, &slots_, &count_) != 0) {
      slots_ = nullptr;
      count_ = 0;
    }
  }
  ~SlotList() {
    if (slots_) PKCS11_release_all_slots(ctx_, slots_, count_);
  }
  SlotList(const SlotList&) = delete;
  SlotList& operator=(const SlotList&) = delete;

  template <typename F>
  void for_each_token(F&& f) {
    for (unsigned i = 0; i < count_; ++i) {
      if (slots_[i].token && slots_[i].token->initialized) f(&slots_[i]);
    }
  }

 private:
  PKCS11_CTX* ctx_;
  PKCS11_SLOT* slots_ = nullptr;
  unsigned count_ = 0;
};

bool is_ca(X509* cert) { return X509_check_ca(cert) > 0; }

bool id_matches(const unsigned char* a, size_t a_len, const unsigned char* b, size_t b_len) {
  return a_len > 0 && a_len == b_len && std::memcmp(a, b, a_len) == 0;
}

// A certificate goes with a key when a private or public key object carries its CKA_ID. A token
// that hides its keys until login shows neither, so there an end-entity certificate with an ID is
// taken as having its key.
bool has_key(PKCS11_SLOT* slot, PKCS11_CERT* cert, bool logged_in) {
  if (PKCS11_find_key(cert)) return true;
  PKCS11_KEY* keys = nullptr;
  unsigned n = 0;
  if (PKCS11_enumerate_public_keys(slot->token, &keys, &n) == 0) {
    for (unsigned i = 0; i < n; ++i) {
      if (id_matches(keys[i].id, keys[i].id_len, cert->id, cert->id_len)) return true;
    }
  }
  return !logged_in && slot->token->loginRequired && cert->id_len > 0 && !is_ca(cert->x509);
}

std::string refused_key(PKCS11_SLOT* slot, const std::string& pin) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(pin.data()), pin.size(), md);
  return std::string(slot->token->serialnr ? slot->token->serialnr : "") + "\n" +
         std::string(reinterpret_cast<const char*>(md), sizeof md);
}

class TokenKey : public SigningKey {
 public:
  TokenKey(std::unique_lock<std::mutex> lock, std::unique_ptr<SlotList> slots, EVP_PKEY* key,
           X509* cert)
      : lock_(std::move(lock)), slots_(std::move(slots)), key_(key), cert_(X509_dup(cert)) {}
  ~TokenKey() override {
    // The key refers to the session: free it before the slots (and their sessions) go.
    EVP_PKEY_free(key_);
    X509_free(cert_);
    slots_.reset();
  }
  EVP_PKEY* private_key() const override { return key_; }
  X509* certificate() const override { return cert_; }

 private:
  std::unique_lock<std::mutex> lock_;
  std::unique_ptr<SlotList> slots_;
  EVP_PKEY* key_;
  X509* cert_;
};

}  // namespace

Pkcs11Store::Pkcs11Store(Pkcs11Options options) : options_(std::move(options)) {}
Pkcs11Store::~Pkcs11Store() = default;

std::vector<Pkcs11Store::Module*> Pkcs11Store::modules_locked() {
  if (!loaded_) {
    loaded_ = true;
    for (const auto& path : options_.modules) {
      auto m = std::make_unique<Module>();
      m->ctx = PKCS11_CTX_new();
      if (m->ctx && PKCS11_CTX_load(m->ctx, path.c_str()) == 0) {
        modules_.push_back(std::move(m));
      } else {
        if (m->ctx) {
          PKCS11_CTX_free(m->ctx);
          m->ctx = nullptr;
        }
        load_errors_.push_back(path);
      }
    }
  }
  std::vector<Module*> out;
  for (auto& m : modules_) out.push_back(m.get());
  return out;
}

Pkcs11Store::Login Pkcs11Store::login_locked(PKCS11_SLOT* slot, const std::string& pin) {
  int logged = 0;
  if (PKCS11_is_logged_in(slot, 0, &logged) == 0 && logged) return Login::Ok;
  // Readers with a PIN pad take the PIN themselves.
  if (slot->token->secureLogin)
    return PKCS11_login(slot, 0, nullptr) == 0 ? Login::Ok : Login::Refused;
  if (pin.empty() || slot->token->userPinLocked || slot->token->userPinFinalTry)
    return Login::NotTried;
  const auto key = refused_key(slot, pin);
  if (refused_pins_.count(key)) return Login::NotTried;
  if (PKCS11_login(slot, 0, pin.c_str()) == 0) return Login::Ok;
  refused_pins_.insert(key);
  return Login::Refused;
}

std::vector<CertificateInfo> Pkcs11Store::list() {
  const std::string pin = options_.pin ? options_.pin() : std::string();
  std::lock_guard lock(mutex_);
  std::vector<CertificateInfo> out;
  for (Module* m : modules_locked()) {
    SlotList slots(m->ctx);
    slots.for_each_token([&](PKCS11_SLOT* slot) {
      const bool logged_in = slot->token->loginRequired && !slot->token->userPinCountLow &&
                             login_locked(slot, pin) == Login::Ok;
      PKCS11_CERT* certs = nullptr;
      unsigned n = 0;
      if (PKCS11_enumerate_certs(slot->token, &certs, &n) != 0) return;
      for (unsigned i = 0; i < n; ++i) {
        if (certs[i].x509 && has_key(slot, &certs[i], logged_in))
          out.push_back(describe_certificate(certs[i].x509));
      }
    });
  }
  return out;
}

std::optional<CertificateInfo> Pkcs11Store::find_by_serial(const std::string& serial) {
  for (auto& info : list()) {
    if (same_serial(info.serial, serial)) return info;
  }
  return std::nullopt;
}

std::unique_ptr<SigningKey> Pkcs11Store::open_signing_key(const std::string& serial,
                                                          const std::string& pin) {
  std::unique_lock lock(mutex_);
  const auto modules = modules_locked();
  if (modules.empty()) {
    throw CertificateError("Nenhum módulo PKCS#11 pôde ser carregado" +
                           (load_errors_.empty() ? std::string() : ": " + load_errors_.front()));
  }
  Login login_problem = Login::Ok;
  bool locked = false;
  for (Module* m : modules) {
    auto slots = std::make_unique<SlotList>(m->ctx);
    PKCS11_SLOT* found_slot = nullptr;
    PKCS11_CERT* found_cert = nullptr;
    slots->for_each_token([&](PKCS11_SLOT* slot) {
      if (found_cert) return;
      PKCS11_CERT* certs = nullptr;
      unsigned n = 0;
      if (PKCS11_enumerate_certs(slot->token, &certs, &n) != 0) return;
      for (unsigned i = 0; i < n; ++i) {
        if (certs[i].x509 && same_serial(describe_certificate(certs[i].x509).serial, serial)) {
          found_slot = slot;
          found_cert = &certs[i];
          return;
        }
      }
    });
    if (!found_cert) continue;
    if (found_slot->token->loginRequired) {
      const Login result = login_locked(found_slot, pin);
      if (result != Login::Ok) {
        login_problem = result;
        locked = found_slot->token->userPinLocked || found_slot->token->userPinFinalTry;
        continue;
      }
    }
    PKCS11_KEY* key = PKCS11_find_key(found_cert);
    if (!key) continue;
    EVP_PKEY* pkey = PKCS11_get_private_key(key);
    if (!pkey) continue;
    return std::make_unique<TokenKey>(std::move(lock), std::move(slots), pkey, found_cert->x509);
  }
  if (login_problem == Login::Refused) {
    throw CertificateError(
        "Não foi possível acessar o certificado: senha do certificado incorreta ou token "
        "bloqueado");
  }
  if (login_problem == Login::NotTried) {
    throw CertificateError(
        locked ? "O token do certificado está bloqueado ou na última tentativa de senha; a senha "
                 "salva não foi enviada"
        : pin.empty()
            ? "Informe a senha do certificado e salve a configuração"
            : "A senha salva já foi recusada pelo token e não foi enviada de novo, para não "
              "bloqueá-lo; corrija a senha do certificado e salve a configuração");
  }
  throw CertificateError("Certificado de número de série " + serial +
                         " não encontrado ou sem chave privada");
}

std::shared_ptr<CertificateStore> make_system_store(const std::vector<std::string>& pkcs11_modules,
                                                    std::function<std::string()> pin) {
  return std::make_shared<Pkcs11Store>(Pkcs11Options{pkcs11_modules, std::move(pin)});
}

}  // namespace tavrino::certificate
