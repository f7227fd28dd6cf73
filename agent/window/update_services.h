// The update check's real collaborators: libcurl downloads limited to the product web server, the
// platform's code-signature check and the shell launcher.
#pragma once

#include "platform/code_signature.h"
#include "platform/download.h"
#include "platform/launcher.h"
#include "update_check.h"

namespace tavrino::window {

class NetUpdateServices : public UpdateServices {
 public:
  NetUpdateServices(const std::string& server, platform::CodeSignaturePolicy policy,
                    platform::Launcher& launcher);

  bool download(const std::string& url, const std::filesystem::path& dest) override;
  platform::CodeSignatureResult verify(const std::filesystem::path& program) override;
  bool start(const std::filesystem::path& program) override;

  const std::string& last_error() const { return last_error_; }

 private:
  platform::DownloadOptions options_;
  platform::CodeSignaturePolicy policy_;
  platform::Launcher& launcher_;
  std::string last_error_;
};

// Where this system's executables carry ".exe".
std::string program_suffix();

}  // namespace tavrino::window
