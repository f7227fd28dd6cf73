#include "platform/device_map.h"

#include <cctype>
#include <cstdlib>

#include "platform/install_dir.h"

namespace platform {

std::optional<DosDevice> parse_dos_device(std::string_view name) {
  if (name.substr(0, 4) == "\\\\.\\") name.remove_prefix(4);
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (name.size() < 4 || name.size() > 6) return std::nullopt;
  std::string prefix;
  for (char c : name.substr(0, 3)) prefix.push_back(static_cast<char>(std::toupper(c)));
  DosDevice dev{};
  if (prefix == "COM") {
    dev.kind = DosDevice::Kind::Com;
  } else if (prefix == "LPT") {
    dev.kind = DosDevice::Kind::Lpt;
  } else {
    return std::nullopt;
  }
  int n = 0;
  for (char c : name.substr(3)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (name[3] == '0' || n < 1 || n > 256) return std::nullopt;
  dev.number = n;
  return dev;
}

}  // namespace platform
