#include "updater_settings.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tavrino::updater {
namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

UpdaterSettings parse_updater_settings(const std::string& ini_text) {
  UpdaterSettings settings;
  std::istringstream in(ini_text);
  std::string line;
  std::string section;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = lower(trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos || section != "atualizacao") continue;
    const std::string key = lower(trim(line.substr(0, eq)));
    const std::string value = trim(line.substr(eq + 1));
    if (key == "servidor_produto" && !value.empty()) {
      settings.product_web_server = value;
      while (!settings.product_web_server.empty() && settings.product_web_server.back() == '/') {
        settings.product_web_server.pop_back();
      }
    } else if (key == "editor_assinatura" && !value.empty()) {
      settings.code_signing_publisher = value;
    } else if (key == "ca_assinatura") {
      settings.code_signing_ca_file = value;
    }
  }
  return settings;
}

UpdaterSettings load_updater_settings(const std::filesystem::path& ini_file) {
  std::ifstream in(ini_file, std::ios::binary);
  if (!in) return {};
  return parse_updater_settings(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace tavrino::updater
