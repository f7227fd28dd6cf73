#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/device_map.h"

namespace fs = std::filesystem;

TEST(DeviceMap, ParsesDosNames) {
  struct Case {
    const char* name;
    bool ok;
    platform::DosDevice::Kind kind;
    int number;
  } cases[] = {
      {"COM3", true, platform::DosDevice::Kind::Com, 3},
      {"com12", true, platform::DosDevice::Kind::Com, 12},
      {"\\\\.\\COM7", true, platform::DosDevice::Kind::Com, 7},
      {"LPT1:", true, platform::DosDevice::Kind::Lpt, 1},
      {"COM0", false, {}, 0},
      {"COM", false, {}, 0},
      {"COM03", false, {}, 0},
      {"COMX", false, {}, 0},
      {"/dev/ttyS0", false, {}, 0},
      {"\\\\host\\share", false, {}, 0},
  };
  for (const auto& c : cases) {
    const auto dev = platform::parse_dos_device(c.name);
    ASSERT_EQ(dev.has_value(), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(dev->kind, c.kind) << c.name;
      EXPECT_EQ(dev->number, c.number) << c.name;
    }
  }
}

#ifndef _WIN32
TEST(DeviceMap, MapEntryWinsOverDefaultDevice) {
  const fs::path dir = fs::temp_directory_path() / ("devmap-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::create_symlink("/dev/null", dir / "com3");
  ::setenv("TAVRINO_DEVICES", dir.c_str(), 1);

  EXPECT_EQ(platform::device_path("COM3"), (dir / "com3").string());
  EXPECT_EQ(platform::device_path("COM4"), "/dev/ttyS3");
  EXPECT_EQ(platform::device_path("LPT2"), "/dev/lp1");
  EXPECT_EQ(platform::device_path("/tmp/x"), "/tmp/x");

  ::unsetenv("TAVRINO_DEVICES");
  fs::remove_all(dir);
}
#endif
