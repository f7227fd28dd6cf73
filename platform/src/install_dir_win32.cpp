#include <windows.h>

#include <stdexcept>
#include <system_error>

#include "platform/install_dir.h"

namespace platform {

std::filesystem::path install_folder() { return std::filesystem::path("C:\\Tavrino"); }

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
  wchar_t buf[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
  if (n == 0 || n >= std::size(buf)) return std::filesystem::current_path();
  return std::filesystem::path(std::wstring(buf, n)).parent_path();
}

}  // namespace platform
