#include <windows.h>

#include "platform/host_name.h"

namespace platform {

std::string host_name() {
  char buf[256] = {};
  DWORD size = sizeof buf;
  if (!GetComputerNameExA(ComputerNameDnsHostname, buf, &size)) return {};
  return std::string(buf, size);
}

}  // namespace platform
