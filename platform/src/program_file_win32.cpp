#include "platform/launcher.h"

namespace platform {

// Windows decides by the file's name, not by permission bits.
bool allow_execution(const std::filesystem::path& program) {
  std::error_code ec;
  return std::filesystem::is_regular_file(program, ec);
}

std::string program_suffix() { return ".exe"; }

}  // namespace platform
