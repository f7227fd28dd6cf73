#include "update_client/update_client.h"

#include "platform/download.h"

namespace tavrino::update {

UpdateClient::UpdateClient(const std::string& server, platform::CodeSignaturePolicy policy,
                           platform::Launcher& launcher, UpdateClientOptions options)
    : allowed_host_(platform::url_host(server)),
      options_(options),
      policy_(std::move(policy)),
      launcher_(launcher) {
  // A server setting that is no address must not open downloads to every host.
  if (allowed_host_.empty()) allowed_host_ = "invalid.";
}

bool UpdateClient::download(const std::string& url, const std::filesystem::path& dest) {
  platform::DownloadOptions download;
  download.allowed_hosts = {allowed_host_};
  download.timeout_seconds = options_.timeout_seconds;
  try {
    platform::download_to_file(url, dest, download);
    return true;
  } catch (const std::exception& e) {
    last_error_ = e.what();
    return false;
  }
}

platform::CodeSignatureResult UpdateClient::verify(const std::filesystem::path& program) {
  return platform::verify_code_signature(program, policy_);
}

bool UpdateClient::start(const std::filesystem::path& program) {
  return platform::allow_execution(program) && launcher_.start_program(program, options_.show);
}

}  // namespace tavrino::update
