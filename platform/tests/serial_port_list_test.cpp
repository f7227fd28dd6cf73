#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/serial_port_list.h"

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
TEST(SerialPortList, DeviceMapEntriesInNumberOrderWithoutDeadOrDuplicateOnes) {
  char tmpl[] = "/tmp/serial-list-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  fs::create_symlink("/dev/null", dir / "com12");
  fs::create_symlink("/dev/zero", dir / "com3");
  fs::create_symlink("/dev/null", dir / "com20");     // same device as COM12
  fs::create_symlink(dir / "missing", dir / "com4");  // target gone
  fs::create_symlink("/dev/zero", dir / "lpt1");      // not a serial port
  setenv("TAVRINO_DEVICES", dir.c_str(), 1);
  const auto ports = platform::list_serial_ports();
  unsetenv("TAVRINO_DEVICES");
  fs::remove_all(dir);

  std::vector<std::string> mapped;
  for (const auto& p : ports) {
    if (p.driver == "map") mapped.push_back(p.name);
  }
  EXPECT_EQ(mapped, (std::vector<std::string>{"COM3", "COM12"}));
  for (const auto& p : ports) {
    EXPECT_TRUE(p.driver == "map" || p.driver == "usb") << p.name;
  }
}
#endif

}  // namespace
