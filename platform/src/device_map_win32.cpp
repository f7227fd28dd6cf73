#include "platform/device_map.h"
#include "platform/install_dir.h"

namespace platform {

std::filesystem::path device_map_folder() { return {}; }

std::string device_path(std::string_view name) {
  const auto dev = parse_dos_device(name);
  if (!dev) return std::string(name);
  if (dev->kind == DosDevice::Kind::Com) return "\\\\.\\COM" + std::to_string(dev->number);
  return "LPT" + std::to_string(dev->number);
}

}  // namespace platform
