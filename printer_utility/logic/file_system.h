// The folder of the language files, behind an interface so tests hand in their own files.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace printer_utility {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Names (not paths) of the files in the folder whose names end in `suffix`.
  virtual std::vector<std::string> list(const std::string& suffix) = 0;
  // Whole contents of a file of the folder; nothing when it cannot be read.
  virtual std::optional<std::string> read(const std::string& name) = 0;
};

class DiskFolder : public FileSystem {
 public:
  explicit DiskFolder(std::string folder) : folder_(std::move(folder)) {}
  std::vector<std::string> list(const std::string& suffix) override;
  std::optional<std::string> read(const std::string& name) override;

 private:
  std::string folder_;
};

}  // namespace printer_utility
