// Starting programs and opening addresses through the desktop's shell.
// Windows: ShellExecute. Elsewhere: QProcess::startDetached and QDesktopServices (a Qt application
// object must exist).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

enum class ShowWindow { normal, maximized };

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts the program without waiting for it; false when it could not be started.
  virtual bool start_program(const std::filesystem::path& program, ShowWindow show) = 0;
  // Opens an address (a web page) with the "open" verb in the user's default program.
  virtual bool open_address(const std::string& address) = 0;
};

std::unique_ptr<Launcher> make_shell_launcher();

// What follows a program's name in its file name: ".exe" on Windows, nothing elsewhere.
std::string program_suffix();

// Lets a verified program file be executed (the execute bits where files carry them); false on
// error.
bool allow_execution(const std::filesystem::path& program);

}  // namespace platform
