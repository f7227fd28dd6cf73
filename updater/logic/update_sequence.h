// The updater's sequence: fetch the agent, verify its signature, start it, bring the installed
// version file up to date. Runs on a background task; the messages go through an interface whose
// calls return only once the user has closed the message on the window thread.
#pragma once

#include <filesystem>
#include <string>

#include "platform/code_signature.h"
#include "update_client/update_client.h"

namespace tavrino::updater {

struct UpdaterPaths {
  std::filesystem::path install_folder;
  std::string server;            // base address of the product web server
  std::string program_suffix;    // ".exe" on Windows, empty elsewhere
  std::string signature_suffix;  // detached signature beside a program; empty on Windows

  std::filesystem::path agent() const { return install_folder / ("Tavrino" + program_suffix); }
  std::filesystem::path installed_version() const { return install_folder / "versao.txt"; }
  std::string agent_url() const { return server + "/site/files/Tavrino.exe"; }
  std::string version_url() const { return server + "/versao.txt"; }
};

// DownloadFile, the signature check and the program start (the agent is started maximized).
using update::UpdateServices;

class UpdaterMessages {
 public:
  virtual ~UpdaterMessages() = default;
  // Task dialog "Update Automático | Tavrino" with the text, question icon and an OK button.
  virtual void task_dialog(const std::string& text) = 0;
  // Plain message box with an OK button.
  virtual void message(const std::string& text) = 0;
};

enum class UpdateOutcome { download_failed, verification_failed, done };

namespace texts {
inline constexpr const char* kTaskTitle = "Update Automático | Tavrino";
inline constexpr const char* kWait = "Aguarde um momento. Iremos efetuar o download do arquivo.";
inline constexpr const char* kDownloadFailed = "Erro ao Efetuar o Download. Tente Novamente.";
inline constexpr const char* kDownloaded =
    "Download Realizado com Sucesso. Já estamos finalizando :)";
inline constexpr const char* kRefused =
    "O Gerenciador baixado não passou na verificação da assinatura digital e não será "
    "executado. Por favor, comunique o suporte técnico.";
inline constexpr const char* kDone = "Atualização Realizada com Sucesso. Bom Trabalho.";
}  // namespace texts

// On done the updater ends; otherwise its window stays open until the user closes it.
UpdateOutcome run_update_sequence(const UpdaterPaths& paths, UpdateServices& services,
                                  UpdaterMessages& messages);

}  // namespace tavrino::updater
