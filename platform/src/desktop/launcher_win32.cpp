// windows.h first: shellapi.h builds on it.
#include <windows.h>

#include <shellapi.h>

#include "../win32_text.h"
#include "platform/launcher.h"

namespace platform {
namespace {

class ShellLauncher : public Launcher {
 public:
  bool start_program(const std::filesystem::path& program, ShowWindow show) override {
    // Default verb, empty parameters; ShellExecute reports success with a value above 32.
    const std::wstring dir = program.parent_path().wstring();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, nullptr, program.wstring().c_str(), L"", dir.c_str(),
                      show == ShowWindow::maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL));
    return result > 32;
  }
  bool open_address(const std::string& address) override {
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", win32::utf8_to_wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
  }
};

}  // namespace

std::unique_ptr<Launcher> make_shell_launcher() { return std::make_unique<ShellLauncher>(); }

}  // namespace platform
