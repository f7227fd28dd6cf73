// What the agent's update check and the updater share: fetching a program from the product web
// server, checking its code signature and starting it. The agent fetches and starts the updater,
// the updater the agent; the differences between them are the options below.
#pragma once

#include <filesystem>
#include <string>

#include "platform/code_signature.h"
#include "platform/launcher.h"

namespace tavrino::update {

class UpdateServices {
 public:
  virtual ~UpdateServices() = default;
  // Fetches the address into the file, whole or not at all; false on any failure.
  virtual bool download(const std::string& url, const std::filesystem::path& dest) = 0;
  virtual platform::CodeSignatureResult verify(const std::filesystem::path& program) = 0;
  // Starts the program through the shell; false when it could not be started.
  virtual bool start(const std::filesystem::path& program) = 0;
};

struct UpdateClientOptions {
  long timeout_seconds = 300;  // whole transfer of one file
  platform::ShowWindow show = platform::ShowWindow::normal;
};

// libcurl downloads limited to the product web server's host (and redirects to it), the
// platform's code-signature check and the shell launcher.
class UpdateClient : public UpdateServices {
 public:
  UpdateClient(const std::string& server, platform::CodeSignaturePolicy policy,
               platform::Launcher& launcher, UpdateClientOptions options = {});

  bool download(const std::string& url, const std::filesystem::path& dest) override;
  platform::CodeSignatureResult verify(const std::filesystem::path& program) override;
  bool start(const std::filesystem::path& program) override;

  // Why the last failed download failed.
  const std::string& last_error() const { return last_error_; }

 private:
  std::string allowed_host_;
  UpdateClientOptions options_;
  platform::CodeSignaturePolicy policy_;
  platform::Launcher& launcher_;
  std::string last_error_;
};

}  // namespace tavrino::update
