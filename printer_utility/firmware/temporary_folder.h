// A fresh private folder for unpacking one firmware file set. Created new for every update (never a
// fixed name another user could create or link first) and removed with its contents afterwards.
#pragma once

#include <filesystem>

namespace printer_utility::firmware {

class TemporaryFolder {
 public:
  // Under the system's temporary folder, or under parent when given. Throws
  // std::runtime_error when it cannot be created.
  explicit TemporaryFolder(const std::filesystem::path& parent = {});
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Deletes a folder and everything in it. A symbolic link (or junction) inside is removed itself;
// what it points to is never touched. An empty path does nothing.
void removeFolder(const std::filesystem::path& folder);

}  // namespace printer_utility::firmware
