#include <windows.h>

#include "platform/serial_port_list.h"

namespace platform {

std::vector<SerialPortEntry> list_serial_ports() {
  std::vector<SerialPortEntry> ports;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return ports;
  }
  for (DWORD i = 0;; ++i) {
    char name[256];
    BYTE data[256];
    DWORD name_len = sizeof name;
    DWORD data_len = sizeof data - 1;
    DWORD type = 0;
    const LONG rc = RegEnumValueA(key, i, name, &name_len, nullptr, &type, data, &data_len);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
    data[data_len] = 0;
    std::string port(reinterpret_cast<const char*>(data));
    while (!port.empty() && port.back() == '\0') port.pop_back();
    ports.push_back({port, std::string(name, name_len)});
  }
  RegCloseKey(key);
  return ports;
}

}  // namespace platform
