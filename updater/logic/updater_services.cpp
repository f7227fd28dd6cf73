#include "updater_services.h"

namespace tavrino::updater {

NetUpdaterServices::NetUpdaterServices(const std::string& server,
                                       platform::CodeSignaturePolicy policy,
                                       platform::Launcher& launcher)
    : policy_(std::move(policy)), launcher_(launcher) {
  const std::string host = platform::url_host(server);
  options_.allowed_hosts = {host.empty() ? std::string("invalid.") : host};
  options_.timeout_seconds = 600;
}

bool NetUpdaterServices::download(const std::string& url, const std::filesystem::path& dest) {
  try {
    platform::download_to_file(url, dest, options_);
    return true;
  } catch (const std::exception&) {
    return false;  // DownloadFile never fails outward
  }
}

platform::CodeSignatureResult NetUpdaterServices::verify(const std::filesystem::path& program) {
  return platform::verify_code_signature(program, policy_);
}

bool NetUpdaterServices::start(const std::filesystem::path& program) {
  return platform::allow_execution(program) &&
         launcher_.start_program(program, platform::ShowWindow::maximized);
}

std::string program_suffix() {
#ifdef _WIN32
  return ".exe";
#else
  return {};
#endif
}

}  // namespace tavrino::updater
