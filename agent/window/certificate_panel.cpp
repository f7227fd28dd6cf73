#include "certificate_panel.h"

#include <exception>

namespace tavrino::window {

std::string saved_message(const std::string& file_path, const CertificateFields& fields) {
  return "O Arquivo de Configuração " + file_path + " \r\nfoi criado com sucesso\r\n\r\n" +
         "Número de Série = " + fields.serial + "\r\nVencimento do Certificado = " + fields.expiry +
         "\r\nSenha do Certificado = ********\r\n";
}

bool save_certificate_settings(const CertificateFields& fields, CertificateFile& file,
                               MessageBoxes& boxes) {
  if (fields.serial.empty() || fields.expiry.empty() || fields.password.empty()) {
    boxes.message(texts::kFillIn);
    return false;
  }
  // The file separates its fields with "|"; one inside a field would shift the others.
  if (fields.serial.find('|') != std::string::npos ||
      fields.expiry.find('|') != std::string::npos) {
    boxes.message(texts::kNoBar);
    return false;
  }
  try {
    file.save(fields);
  } catch (const std::exception& e) {
    boxes.message(e.what());
    return false;
  }
  boxes.message(saved_message(file.display_path(), fields));
  return true;
}

std::optional<CertificateEntry> choose_certificate(CertificateList& store,
                                                   CertificateChooser& chooser,
                                                   MessageBoxes& boxes) {
  std::vector<CertificateEntry> entries;
  try {
    entries = store.list();
  } catch (const std::exception& e) {
    boxes.message(e.what());
    return std::nullopt;
  }
  if (entries.empty()) {
    boxes.message(texts::kNoCertificates);
    return std::nullopt;
  }
  const auto index = chooser.choose(entries);
  if (!index || *index >= entries.size()) return std::nullopt;
  return entries[*index];
}

}  // namespace tavrino::window
