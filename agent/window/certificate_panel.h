// The certificate panel's decisions (buttons "Salvar" and "Carregar Certificados Instalados na
// Máquina") without Qt: the form passes the fields' texts in and shows what comes back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "update_check.h"  // MessageBoxes

namespace tavrino::window {

struct CertificateFields {
  std::string serial;
  std::string expiry;
  std::string password;
};

// Certificado.txt as the panel sees it; the file format and the password protection live behind.
class CertificateFile {
 public:
  virtual ~CertificateFile() = default;
  virtual std::string display_path() const = 0;  // as named in the saved message
  virtual CertificateFields load() = 0;          // throws std::exception with the system's message
  virtual void save(const CertificateFields& fields) = 0;  // likewise
};

struct CertificateEntry {
  std::string serial;
  std::string subject;
  std::string issuer;
  std::string expiry_text;  // the short date shown in vencimento_certificado
};

class CertificateList {
 public:
  virtual ~CertificateList() = default;
  virtual std::vector<CertificateEntry> list() = 0;  // throws std::exception on store errors
};

// The selection dialog: the chosen index, or nothing when the user cancels.
class CertificateChooser {
 public:
  virtual ~CertificateChooser() = default;
  virtual std::optional<std::size_t> choose(const std::vector<CertificateEntry>& entries) = 0;
};

namespace texts {
inline constexpr const char* kFillIn =
    "O Campo Número de Série, Vencimento e Senha devem estar preenchidos. Tente Novamente.";
inline constexpr const char* kNoBar =
    "O Número de Série e o Vencimento não podem conter o caractere \"|\". Tente Novamente.";
inline constexpr const char* kNoCertificates =
    "Nenhum certificado digital foi encontrado nesta máquina.";
}  // namespace texts

// The message shown after a save.
std::string saved_message(const std::string& file_path, const CertificateFields& fields);

// salvarClick: checks the fields, writes the file and reports; true when the file was written.
bool save_certificate_settings(const CertificateFields& fields, CertificateFile& file,
                               MessageBoxes& boxes);

// carrega_certificadosClick: the chosen certificate, or nothing (cancelled, empty store, error
// already shown), in which case the fields stay as they were.
std::optional<CertificateEntry> choose_certificate(CertificateList& store,
                                                   CertificateChooser& chooser,
                                                   MessageBoxes& boxes);

}  // namespace tavrino::window
