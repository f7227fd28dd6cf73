// The agent's update check (tray menu "Verificar Atualizações"): compares the server's version file
// with the installed one, fetches and verifies the updater and hands over to it. No Qt here: the
// window supplies the downloads, the signature check, the program start and the message boxes.
#pragma once

#include <filesystem>
#include <string>

#include "platform/code_signature.h"
#include "update_client/update_client.h"

namespace tavrino::window {

// Text comparison of versions: character codes, first difference decides, a proper beginning is
// smaller. "2.10" < "2.9". Negative, zero or positive like strcmp.
int compare_version_text(const std::string& a, const std::string& b);

// First line of a version file's text (without a UTF-8 byte order mark and the line end).
std::string first_line(const std::string& text);

// Reads the first line of a file; empty when it cannot be read.
std::string read_first_line(const std::filesystem::path& file);

struct UpdatePaths {
  std::filesystem::path install_folder;
  std::string server;            // base address of the product web server, e.g. https://host
  std::string program_suffix;    // ".exe" on Windows, empty elsewhere
  std::string signature_suffix;  // detached signature beside a program; empty on Windows

  std::filesystem::path installed_version() const { return install_folder / "versao.txt"; }
  std::filesystem::path online_version() const { return install_folder / "versao_online.txt"; }
  std::filesystem::path updater() const { return install_folder / ("Update" + program_suffix); }
  std::string version_url() const { return server + "/versao.txt"; }
  std::string updater_url() const { return server + "/site/files/Update.exe"; }
};

// Downloads, the signature check and the program start (the updater is started shown normally).
using update::UpdateServices;

// Modal message box with an OK button; returns when it is closed.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void message(const std::string& text) = 0;
};

enum class UpdateCheckResult {
  version_download_failed,
  up_to_date,
  updater_refused,  // failed the signature check; never started
  updater_started,  // the agent must end now (also when the start itself failed)
};

namespace texts {
inline constexpr const char* kVersionDownloadFailed =
    "Erro ao baixar o arquivo de versão. Por favor, comunique o suporte técnico.";
inline constexpr const char* kVersionDownloaded =
    "Arquivo de Versão Baixado com Sucesso. Aguarde, estamos verificando sua versão.";
inline constexpr const char* kUpToDate = "Sua versão esta atualizada.";
inline constexpr const char* kOlderVersion =
    "A Versão instalada em seu Computador é inferior a versão atual do Sistema. Vamos continuar "
    "com o processo de atualização.";
inline constexpr const char* kUpdaterMissing =
    "O Atualizador Automático não esta instalado em seu equipamento.\r\n"
    "O Download será realizado automaticamente.";
inline constexpr const char* kUpdaterRefused =
    "O Atualizador Automático não passou na verificação da assinatura digital e não será "
    "executado. Por favor, comunique o suporte técnico.";
}  // namespace texts

UpdateCheckResult run_update_check(const UpdatePaths& paths, UpdateServices& services,
                                   MessageBoxes& boxes);

}  // namespace tavrino::window
