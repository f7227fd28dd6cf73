// DOS device names (COMn, LPTn) to the paths the operating system opens.
//
// Windows: COMn becomes \\.\COMn (so ports above 9 open too), LPTn stays as it is.
// Elsewhere, like Wine's dosdevices: $TAVRINO_DEVICES/com3 (a symlink to the device) when that
// entry exists, else COMn is /dev/ttyS(n-1) and LPTn is /dev/lp(n-1). $TAVRINO_DEVICES defaults to
// the "dosdevices" folder of the install folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DosDevice {
  enum class Kind { Com, Lpt } kind;
  int number;  // 1-based, as in COM1
};

// Recognises "COM3", "com3", "LPT1", "\\.\COM12" and a trailing ":"; nullopt for anything else.
std::optional<DosDevice> parse_dos_device(std::string_view name);

// Folder of the device map (elsewhere than Windows).
std::filesystem::path device_map_folder();

// The path to open for a device name; names that are not DOS devices come back unchanged.
std::string device_path(std::string_view name);

}  // namespace platform
