#include <cstdlib>
#include <system_error>

#include "platform/device_map.h"
#include "platform/install_dir.h"

namespace platform {

std::filesystem::path device_map_folder() {
  if (const char* dir = std::getenv("TAVRINO_DEVICES"); dir && *dir) return dir;
  return install_folder() / "dosdevices";
}

std::string device_path(std::string_view name) {
  const auto dev = parse_dos_device(name);
  if (!dev) return std::string(name);
  const bool com = dev->kind == DosDevice::Kind::Com;
  const auto entry = device_map_folder() / ((com ? "com" : "lpt") + std::to_string(dev->number));
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(entry, ec))) return entry.string();
  return (com ? "/dev/ttyS" : "/dev/lp") + std::to_string(dev->number - 1);
}

}  // namespace platform
