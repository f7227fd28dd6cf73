#include "file_system.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace printer_utility {

std::vector<std::string> DiskFolder::list(const std::string& suffix) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name);
  }
  // The listing order of the file system varies between systems; the language box should not.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> DiskFolder::read(const std::string& name) {
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return {};
  std::ifstream in(std::filesystem::path(folder_) / name, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace printer_utility
