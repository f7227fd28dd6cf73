#include <unistd.h>

#include "platform/host_name.h"

namespace platform {

std::string host_name() {
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

}  // namespace platform
