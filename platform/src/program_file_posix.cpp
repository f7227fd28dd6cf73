#include "platform/launcher.h"

namespace platform {

bool allow_execution(const std::filesystem::path& program) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::permissions(program, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);
  return !ec;
}

std::string program_suffix() { return {}; }

}  // namespace platform
