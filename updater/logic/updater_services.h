// The sequence's real collaborators: libcurl downloads limited to the product web server, the
// platform's code-signature check and the shell launcher (agent shown maximized).
#pragma once

#include "platform/code_signature.h"
#include "platform/download.h"
#include "platform/launcher.h"
#include "update_sequence.h"

namespace tavrino::updater {

class NetUpdaterServices : public UpdaterServices {
 public:
  NetUpdaterServices(const std::string& server, platform::CodeSignaturePolicy policy,
                     platform::Launcher& launcher);
  bool download(const std::string& url, const std::filesystem::path& dest) override;
  platform::CodeSignatureResult verify(const std::filesystem::path& program) override;
  bool start(const std::filesystem::path& program) override;

 private:
  platform::DownloadOptions options_;
  platform::CodeSignaturePolicy policy_;
  platform::Launcher& launcher_;
};

std::string program_suffix();

}  // namespace tavrino::updater
