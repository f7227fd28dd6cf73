#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "../temporary_folder.h"

namespace printer_utility::firmware {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(const fs::path& parent) {
  fs::path base = parent;
  if (base.empty()) {
    std::error_code ec;
    base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
  }
  // mkdtemp makes a new folder of mode 0700 with a name nobody could have taken first.
  std::string name = (base / "PrinterUtility-firmware-XXXXXX").string();
  if (!mkdtemp(name.data()))
    throw std::runtime_error("cannot create a temporary folder in " + base.string() + ": " +
                             std::strerror(errno));
  path_ = name;
}

TemporaryFolder::~TemporaryFolder() { removeFolder(path_); }

void removeFolder(const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) {
    fs::remove(folder, ec);  // a link or a file where the folder was: only the entry goes
    return;
  }
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // symlink_status: a link to a folder is not a folder here, so it is unlinked, not entered.
    if (fs::is_directory(entry.symlink_status(ec)))
      removeFolder(entry.path());
    else
      fs::remove(entry.path(), ec);
  }
  fs::remove(folder, ec);
}

}  // namespace printer_utility::firmware
