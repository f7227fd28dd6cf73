// The certificate settings file Certificado.txt in the install folder: one line of three fields
// (serial number, expiry date, password), each followed by "|", no line end. The password is kept
// as the Base64 of its per-user protected form.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavrino::certificate {

struct CertificateSettings {
  std::string serial;
  std::string expiry;
  std::string password;  // in the clear, in memory only
  // The file held the password unprotected (an earlier version); the next save protects it.
  bool password_was_plain = false;
};

// Cuts the first line at "|": a field without its closing "|" reads empty, and so does every field
// after it. Field 3 that opens as a protected blob of this user is the password; any other text is
// the password itself.
CertificateSettings parse_settings(std::string_view content);

// The line save() writes: serial|expiry|Base64(protected password)|
std::string format_settings(const CertificateSettings& settings);

// The message shown when a field is empty, or when a field cannot be held by the file; nullopt when
// the settings can be saved.
std::optional<std::string> check_before_save(const CertificateSettings& settings);

// The confirmation shown after a save; the password appears as eight asterisks.
std::string saved_message(const std::filesystem::path& file, const CertificateSettings& settings);

class CertificateSettingsFile {
 public:
  explicit CertificateSettingsFile(std::filesystem::path path);
  // <install folder>/Certificado.txt
  static std::filesystem::path default_path();

  const std::filesystem::path& path() const { return path_; }

  // Creates the file with "|||" when missing, then reads it. Throws std::runtime_error with the
  // system's message when it can be neither created nor read.
  CertificateSettings load_or_create() const;

  // Rewrites the file whole (a temporary file renamed over it). Throws std::runtime_error when
  // check_before_save refuses or the write fails.
  void save(const CertificateSettings& settings) const;

 private:
  std::filesystem::path path_;
};

}  // namespace tavrino::certificate
