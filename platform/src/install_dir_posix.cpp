#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/install_dir.h"

namespace platform {

std::filesystem::path install_folder() {
  if (const char* home = std::getenv("TAVRINO_HOME"); home && *home) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return std::filesystem::path(data) / "Tavrino";
  const char* user_home = std::getenv("HOME");
  return std::filesystem::path(user_home && *user_home ? user_home : "/tmp") / ".local" / "share" /
         "Tavrino";
}

std::filesystem::path ensure_install_folder() {
  const auto dir = install_folder();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    throw std::runtime_error("Não foi possível criar a pasta " + dir.string() + ": " +
                             ec.message());
  }
  return dir;
}

std::filesystem::path executable_folder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path();
  return exe.parent_path();
}

}  // namespace platform
