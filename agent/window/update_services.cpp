#include "update_services.h"

namespace tavrino::window {

NetUpdateServices::NetUpdateServices(const std::string& server,
                                     platform::CodeSignaturePolicy policy,
                                     platform::Launcher& launcher)
    : policy_(std::move(policy)), launcher_(launcher) {
  // Only the product web server (and redirects to it) may hand out versions and programs.
  const std::string host = platform::url_host(server);
  options_.allowed_hosts = {host.empty() ? std::string("invalid.") : host};
  options_.timeout_seconds = 300;
}

bool NetUpdateServices::download(const std::string& url, const std::filesystem::path& dest) {
  try {
    platform::download_to_file(url, dest, options_);
    return true;
  } catch (const std::exception& e) {
    last_error_ = e.what();
    return false;
  }
}

platform::CodeSignatureResult NetUpdateServices::verify(const std::filesystem::path& program) {
  return platform::verify_code_signature(program, policy_);
}

bool NetUpdateServices::start(const std::filesystem::path& program) {
  return platform::allow_execution(program) &&
         launcher_.start_program(program, platform::ShowWindow::normal);
}

std::string program_suffix() {
#ifdef _WIN32
  return ".exe";
#else
  return {};
#endif
}

}  // namespace tavrino::window
