#include "settings/settings.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "platform/install_dir.h"

namespace tavrino {
namespace {

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> split_list(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= s.size()) {
    const auto comma = s.find(',', start);
    const auto piece =
        trim(s.substr(start, comma == std::string_view::npos ? s.npos : comma - start));
    if (!piece.empty()) out.push_back(piece);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string join_list(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ", ") + i;
  return out;
}

// One entry per key: section, key, comment, how to read it and how to write it. Adding a setting
// is one more entry here and a field in Settings.
struct Field {
  const char* section;
  const char* key;
  const char* comment;
  std::function<void(Settings&, const std::string&)> read;
  std::function<std::string(const Settings&)> write;
};

int parse_port(const std::string& v) {
  int port = -1;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
  if (ec != std::errc() || end != v.data() + v.size() || port < 0 || port > 65535)
    throw std::invalid_argument("porta inválida: " + v);
  return port;
}

const std::vector<Field>& fields() {
  static const std::vector<Field> table = {
      {"servidor", "porta", "Porta TCP do servidor de comandos",
       [](Settings& s, const std::string& v) { s.listen_port = parse_port(v); },
       [](const Settings& s) { return std::to_string(s.listen_port); }},
      {"servidor", "endereco",
       "127.0.0.1 atende só este computador; 0.0.0.0 atende todos os endereços locais",
       [](Settings& s, const std::string& v) {
         if (v.empty()) throw std::invalid_argument("endereço vazio");
         s.listen_address = v;
       },
       [](const Settings& s) { return s.listen_address; }},
      {"servidor", "origens_permitidas",
       "Páginas (esquema://servidor[:porta]) que podem chamar o agente, separadas por vírgula",
       [](Settings& s, const std::string& v) { s.allowed_origins = split_list(v); },
       [](const Settings& s) { return join_list(s.allowed_origins); }},
      {"download", "servidores_permitidos",
       "Servidores dos quais o agente aceita baixar arquivos, separados por vírgula",
       [](Settings& s, const std::string& v) { s.allowed_download_hosts = split_list(v); },
       [](const Settings& s) { return join_list(s.allowed_download_hosts); }},
      {"atualizacao", "servidor_produto", "Servidor web do produto (versões e atualizações)",
       [](Settings& s, const std::string& v) {
         // The paths are appended with their own "/"; a blank value keeps the product's server.
         const auto end = v.find_last_not_of("/ \t");
         if (end != std::string::npos) s.product_web_server = v.substr(0, end + 1);
       },
       [](const Settings& s) { return s.product_web_server; }},
      {"atualizacao", "editor_assinatura",
       "Nome do editor que deve assinar os executáveis baixados",
       [](Settings& s, const std::string& v) {
         if (!v.empty()) s.code_signing_publisher = v;
       },
       [](const Settings& s) { return s.code_signing_publisher; }},
      {"atualizacao", "ca_assinatura",
       "Arquivo de autoridades confiáveis, além das do sistema, para as assinaturas (opcional)",
       [](Settings& s, const std::string& v) { s.code_signing_ca_file = v; },
       [](const Settings& s) { return s.code_signing_ca_file; }},
      {"suporte", "contatos", "Contatos do suporte mostrados ao usuário",
       [](Settings& s, const std::string& v) { s.support_contacts = v; },
       [](const Settings& s) { return s.support_contacts; }},
      {"suporte", "telefone", "Telefone do suporte",
       [](Settings& s, const std::string& v) { s.support_phone = v; },
       [](const Settings& s) { return s.support_phone; }},
      {"suporte", "horario", "Horário de atendimento do suporte",
       [](Settings& s, const std::string& v) { s.support_hours = v; },
       [](const Settings& s) { return s.support_hours; }},
      {"certificado", "modulos_pkcs11",
       "Módulos PKCS#11 dos tokens e cartões A3 (fora do Windows), separados por vírgula",
       [](Settings& s, const std::string& v) { s.pkcs11_modules = split_list(v); },
       [](const Settings& s) { return join_list(s.pkcs11_modules); }},
      {"nfce", "versao_qrcode",
       "Versão do QR Code da NFC-e: 2, ou 3 (dispensa o CSC, salvo em contingência, que segue a "
       "forma da versão 2)",
       [](Settings& s, const std::string& v) {
         if (v != "2" && v != "3")
           throw std::invalid_argument("versão inválida: " + v + " (use 2 ou 3)");
         s.nfce_qr_code_version = v[0] - '0';
       },
       [](const Settings& s) { return std::to_string(s.nfce_qr_code_version); }},
      {"impressao", "porta_ipp", "Porta IPP dos compartilhamentos de impressora (fora do Windows)",
       [](Settings& s, const std::string& v) { s.share_ipp_port = parse_port(v); },
       [](const Settings& s) { return std::to_string(s.share_ipp_port); }},
  };
  return table;
}

}  // namespace

std::filesystem::path settings_path() { return platform::install_folder() / "Tavrino.ini"; }

std::string settings_text(const Settings& settings) {
  std::ostringstream out;
  out << "; Configuração do agente Tavrino\n";
  std::string section;
  for (const auto& f : fields()) {
    if (section != f.section) {
      section = f.section;
      out << "\n[" << section << "]\n";
    }
    out << "; " << f.comment << "\n" << f.key << "=" << f.write(settings) << "\n";
  }
  return out.str();
}

namespace {

// Reads the lines of the file into settings; only_section, when given, skips every other section.
void read_lines(std::istream& in, const std::filesystem::path& path, Settings& settings,
                std::string_view only_section) {
  std::string line, section;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = lower(trim(std::string_view(line).substr(1, line.size() - 2)));
      continue;
    }
    if (!only_section.empty() && section != only_section) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const auto key = lower(trim(std::string_view(line).substr(0, eq)));
    const auto value = trim(std::string_view(line).substr(eq + 1));
    for (const auto& f : fields()) {
      if (section != f.section || key != f.key) continue;
      try {
        f.read(settings, value);
      } catch (const std::exception& e) {
        throw std::runtime_error(path.string() + ", linha " + std::to_string(number) + " (" + key +
                                 "): " + e.what());
      }
    }
  }
}

}  // namespace

Settings load_settings(const std::filesystem::path& path) {
  Settings settings;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
      throw std::runtime_error("Não foi possível ler " + path.string());
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << settings_text(settings);
    if (!out.flush()) throw std::runtime_error("Não foi possível criar " + path.string());
    return settings;
  }
  read_lines(in, path, settings, {});
  return settings;
}

Settings read_settings_section(const std::filesystem::path& path, std::string_view section) {
  Settings settings;
  std::ifstream in(path, std::ios::binary);
  if (in) read_lines(in, path, settings, section);
  return settings;
}

}  // namespace tavrino
