#include "update_sequence.h"

#include <system_error>

namespace tavrino::updater {
namespace fs = std::filesystem;

namespace {

fs::path with_suffix(const fs::path& p, const std::string& suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

}  // namespace

UpdateOutcome run_update_sequence(const UpdaterPaths& paths, UpdateServices& services,
                                  UpdaterMessages& messages) {
  messages.task_dialog(texts::kWait);

  // The new agent arrives under a temporary name and replaces the installed one only after its
  // signature holds: an unverified program never sits where the agent is started from.
  const fs::path agent = paths.agent();
  const fs::path temp = with_suffix(agent, ".novo");
  const bool has_signature_file = !paths.signature_suffix.empty();
  const fs::path temp_signature = with_suffix(temp, paths.signature_suffix);
  auto discard = [&] {
    remove_quietly(temp);
    if (has_signature_file) remove_quietly(temp_signature);
  };

  if (!services.download(paths.agent_url(), temp)) {
    discard();
    messages.task_dialog(texts::kDownloadFailed);
    return UpdateOutcome::download_failed;
  }
  // A missing signature shows up as a failed check below.
  if (has_signature_file)
    services.download(paths.agent_url() + paths.signature_suffix, temp_signature);
  messages.message(texts::kDownloaded);

  const auto check = services.verify(temp);
  if (!check.valid) {
    discard();
    std::string text = texts::kRefused;
    if (!check.message.empty()) text += "\r\n" + check.message;
    messages.message(text);
    return UpdateOutcome::verification_failed;
  }
  std::error_code ec;
  if (has_signature_file)
    fs::rename(temp_signature, with_suffix(agent, paths.signature_suffix), ec);
  if (!ec) fs::rename(temp, agent, ec);
  if (ec) {
    // The agent's file is still locked or cannot be written: as with a failed download.
    discard();
    messages.task_dialog(texts::kDownloadFailed);
    return UpdateOutcome::download_failed;
  }

  services.start(agent);
  services.download(paths.version_url(), paths.installed_version());
  messages.message(texts::kDone);
  return UpdateOutcome::done;
}

}  // namespace tavrino::updater
