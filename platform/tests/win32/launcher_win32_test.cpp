// Starting programs through the shell: the program runs in its own folder, and a missing one is
// reported as not started.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/launcher.h"

namespace fs = std::filesystem;

namespace {

TEST(LauncherWin32, StartsAProgramInItsFolder) {
  const fs::path dir =
      fs::temp_directory_path() / ("tavrino-launch-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(dir);
  // A batch file stands in for the updated program; it leaves its mark in its working folder.
  std::ofstream(dir / "atualiza.bat") << "@echo iniciado> marca.txt\r\n";
  ASSERT_TRUE(platform::allow_execution(dir / "atualiza.bat"));

  auto launcher = platform::make_shell_launcher();
  ASSERT_TRUE(launcher->start_program(dir / "atualiza.bat", platform::ShowWindow::normal));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(dir / "marca.txt") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(dir / "marca.txt"));

  // Removal may wait for the batch to let go of its file.
  std::error_code ec;
  for (int i = 0; i < 100 && fs::exists(dir); ++i) {
    fs::remove_all(dir, ec);
    if (fs::exists(dir)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST(LauncherWin32, AMissingProgramIsNotStarted) {
  const fs::path missing = fs::temp_directory_path() / "tavrino-nenhum" / "programa.exe";
  EXPECT_FALSE(
      platform::make_shell_launcher()->start_program(missing, platform::ShowWindow::normal));
  EXPECT_FALSE(platform::allow_execution(missing));
}

}  // namespace
