// The updater reads the product web server, the code-signing publisher and the optional CA file
// from the agent's Tavrino.ini (section [atualizacao]); missing file or keys keep the defaults.
#pragma once

#include <filesystem>
#include <string>

namespace tavrino::updater {

struct UpdaterSettings {
  std::string product_web_server = "https://www.tavrino.com.br";
  std::string code_signing_publisher = "Tavrino Sistemas Ltda";
  std::string code_signing_ca_file;  // trusted besides the system's store; empty: none
};

UpdaterSettings parse_updater_settings(const std::string& ini_text);
UpdaterSettings load_updater_settings(const std::filesystem::path& ini_file);

}  // namespace tavrino::updater
