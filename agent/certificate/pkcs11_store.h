// Certificates on PKCS#11 tokens through libp11. By default the p11-kit proxy module, which reaches
// every token the system has registered (smart-card readers through OpenSC, vendor drivers,
// SoftHSM).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "certificate_store.h"

struct PKCS11_slot_st;

namespace tavrino::certificate {

struct Pkcs11Options {
  std::vector<std::string> modules{"p11-kit-proxy.so"};
  // Used by list() to see private keys on tokens that hide them until login; empty: no login.
  std::function<std::string()> pin;
};

// Destroy it before the process exits rather than from a static: unloading a module from an exit
// handler can run after the module's own statics are gone (SoftHSM2 crashes there).
class Pkcs11Store : public CertificateStore {
 public:
  explicit Pkcs11Store(Pkcs11Options options = {});
  ~Pkcs11Store() override;

  std::vector<CertificateInfo> list() override;
  std::optional<CertificateInfo> find_by_serial(const std::string& serial) override;
  // Windows token middleware asks for the PIN itself; here the saved password is the token PIN,
  // since no prompt can appear in the middle of an HTTP request. The returned key keeps the store
  // busy (other calls wait) until it is destroyed.
  std::unique_ptr<SigningKey> open_signing_key(const std::string& serial,
                                               const std::string& pin) override;

  struct Module;

 private:
  // Loads the modules once; a module that fails to load is left out with its reason kept.
  std::vector<Module*> modules_locked();

  enum class Login { Ok, Refused, NotTried };
  // Tokens lock after a few wrong PINs, and a saved password is sent again at every request: a
  // PIN the token has refused is not sent to it again, nor is any PIN once the token warns that
  // the next failure is the last.
  Login login_locked(PKCS11_slot_st* slot, const std::string& pin);

  Pkcs11Options options_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Module>> modules_;
  std::vector<std::string> load_errors_;
  std::set<std::string> refused_pins_;  // token serial and SHA-256 of the PIN
  bool loaded_ = false;
};

}  // namespace tavrino::certificate
