// The agent's settings, kept in Tavrino.ini in the install folder. A missing file is written with
// the defaults below, so a shop can see and change every value; a missing key keeps its default.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavrino {

struct Settings {
  // [servidor]
  int listen_port = 8081;  // 0 picks a free port (tests)
  // 127.0.0.1 keeps the agent to this computer; 0.0.0.0 opens every local address.
  std::string listen_address = "127.0.0.1";
  // Web pages (scheme://host[:port]) that may call the agent.
  std::vector<std::string> allowed_origins = {"https://www.tavrino.com.br"};

  // [download]
  std::vector<std::string> allowed_download_hosts = {"www.tavrino.com.br"};

  // [atualizacao], read by the updater too
  std::string product_web_server = "https://www.tavrino.com.br";
  std::string code_signing_publisher = "Tavrino Sistemas Ltda";
  // CA file trusted besides the system's store when checking downloaded programs; empty: none.
  std::string code_signing_ca_file;

  // [suporte]
  std::string support_contacts = "suporte@tavrino.com.br";  // e-mail addresses
  std::string support_phone = "0800 000 0000";
  std::string support_hours = "de segunda a sexta-feira, das 8h às 18h";

  // [certificado]
  // PKCS#11 modules that reach the A3 tokens (outside Windows, where the user's certificate store
  // is used); the p11-kit proxy reaches every token the system has registered.
  std::vector<std::string> pkcs11_modules = {"p11-kit-proxy.so"};

  // [nfce]
  // Layout of the NFC-e QR code: 2 (2.00, with the CSC) or 3 (3.00, technical note 2025.001).
  int nfce_qr_code_version = 2;

  // [impressao]
  int share_ipp_port = 631;  // IPP port of printer shares elsewhere than Windows
};

// Tavrino.ini in the install folder.
std::filesystem::path settings_path();

// Reads the file; writes it with the defaults first when it does not exist. Throws
// std::runtime_error naming the file and the key when a value is unusable.
Settings load_settings(const std::filesystem::path& path);

// Reads one section of the file (lower case, as "atualizacao") and leaves the file as it is: a
// missing or unreadable file or key keeps the defaults, and the other sections are not looked at.
// For the updater, which shares [atualizacao] with the agent and must not stop over a value only
// the agent uses. Throws like load_settings for an unusable value of that section.
Settings read_settings_section(const std::filesystem::path& path, std::string_view section);

// The INI text of the given settings (what a missing file is created with).
std::string settings_text(const Settings& settings);

}  // namespace tavrino
