// Per-user protection of small secrets (the certificate password). Windows: CryptProtectData for
// the current user, no extra entropy. Elsewhere: AES-256-GCM under a per-user key kept in
// $XDG_CONFIG_HOME/tavrino/ (mode 0600), created on first use.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class DataProtectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Returns the protected blob of the secret. Throws DataProtectionError when the per-user key
// cannot be made or the system refuses.
std::string protect_data(std::string_view secret);

// Returns the secret of a blob made by protect_data for this user; nullopt for anything else
// (a blob of another user, damaged bytes, plain text).
std::optional<std::string> unprotect_data(std::string_view blob);

}  // namespace platform
