#include "certificate_settings.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base64.h"
#include "platform/data_protection.h"
#include "platform/install_dir.h"

namespace tavrino::certificate {

CertificateSettings parse_settings(std::string_view content) {
  const auto line_end = content.find_first_of("\r\n");
  std::string_view line = content.substr(0, line_end);
  std::array<std::string, 3> fields;
  for (auto& field : fields) {
    const auto bar = line.find('|');
    if (bar == std::string_view::npos) break;
    field = std::string(line.substr(0, bar));
    line.remove_prefix(bar + 1);
  }
  CertificateSettings s;
  s.serial = fields[0];
  s.expiry = fields[1];
  if (!fields[2].empty()) {
    std::optional<std::string> secret;
    if (const auto blob = base64_decode(fields[2])) secret = platform::unprotect_data(*blob);
    if (secret) {
      s.password = std::move(*secret);
    } else {
      s.password = fields[2];
      s.password_was_plain = true;
    }
  }
  return s;
}

std::string format_settings(const CertificateSettings& settings) {
  return settings.serial + "|" + settings.expiry + "|" +
         base64_encode(platform::protect_data(settings.password)) + "|";
}

std::optional<std::string> check_before_save(const CertificateSettings& settings) {
  if (settings.serial.empty() || settings.expiry.empty() || settings.password.empty())
    return "O Campo Número de Série, Vencimento e Senha devem estar preenchidos. Tente Novamente.";
  // The file separates its fields with "|"; the password is stored in Base64, which never has it.
  if (settings.serial.find('|') != std::string::npos ||
      settings.expiry.find('|') != std::string::npos)
    return "O Número de Série e o Vencimento não podem conter o caractere \"|\". Tente Novamente.";
  return std::nullopt;
}

std::string saved_message(const std::filesystem::path& file, const CertificateSettings& settings) {
  return "O Arquivo de Configuração " + file.string() + " \r\nfoi criado com sucesso\r\n\r\n" +
         "Número de Série = " + settings.serial + "\r\n" +
         "Vencimento do Certificado = " + settings.expiry + "\r\n" +
         "Senha do Certificado = ********\r\n";
}

CertificateSettingsFile::CertificateSettingsFile(std::filesystem::path path)
    : path_(std::move(path)) {}

std::filesystem::path CertificateSettingsFile::default_path() {
  return platform::install_folder() / "Certificado.txt";
}

CertificateSettings CertificateSettingsFile::load_or_create() const {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) {
    std::ofstream out(path_, std::ios::binary);
    out << "|||";
    out.close();
    if (!out) {
      throw std::runtime_error("Não foi possível criar o arquivo " + path_.string() + ": " +
                               std::strerror(errno));
    }
  }
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    throw std::runtime_error("Não foi possível ler o arquivo " + path_.string() + ": " +
                             std::strerror(errno));
  }
  std::ostringstream content;
  content << in.rdbuf();
  return parse_settings(content.str());
}

void CertificateSettingsFile::save(const CertificateSettings& settings) const {
  if (auto refusal = check_before_save(settings)) throw std::runtime_error(*refusal);
  const std::string line = format_settings(settings);
  auto tmp = path_;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << line;
    out.close();
    if (!out) {
      const std::string why = std::strerror(errno);
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);
      throw std::runtime_error("Não foi possível gravar o arquivo " + path_.string() + ": " + why);
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path_, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("Não foi possível gravar o arquivo " + path_.string() + ": " +
                             ec.message());
  }
}

}  // namespace tavrino::certificate
