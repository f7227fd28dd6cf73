#include <cstdio>
#include <string>

#include "platform/debug_output.h"

namespace platform {

void debug_output(std::string_view text) {
  std::string line(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fputs(line.c_str(), stderr);
}

}  // namespace platform
