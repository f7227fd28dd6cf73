#include <windows.h>

#include <string>

#include "platform/debug_output.h"

namespace platform {

void debug_output(std::string_view text) {
  const std::string s(text);
  ::OutputDebugStringA(s.c_str());
}

}  // namespace platform
