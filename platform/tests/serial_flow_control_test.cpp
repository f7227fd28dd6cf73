// Flow control reaches the line settings of the device.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

#include "platform/serial_port.h"

namespace fs = std::filesystem;

namespace {

TEST(SerialFlowControl, SetAndCleared) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  char tmpl[] = "/tmp/serialflow-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  fs::create_symlink(::ttyname(slave), dir / "com4");
  ::setenv("TAVRINO_DEVICES", dir.c_str(), 1);
  int error = 0;
  auto port = platform::open_serial_port("COM4", error);
  ASSERT_TRUE(port) << error;

  auto flags = [&] {
    termios t{};
    ::tcgetattr(slave, &t);
    return std::pair<bool, bool>{(t.c_cflag & CRTSCTS) != 0, (t.c_iflag & (IXON | IXOFF)) != 0};
  };
  const std::pair<platform::FlowControl, std::pair<bool, bool>> cases[] = {
      {platform::FlowControl::XonXoff, {false, true}},
      {platform::FlowControl::None, {false, false}},
      {platform::FlowControl::RtsCts, {true, false}},
      {platform::FlowControl::DtrDsr, {false, false}},
      {platform::FlowControl::None, {false, false}},
  };
  for (const auto& [setting, want] : cases) {
    ASSERT_TRUE(port->set_flow_control(setting));
    EXPECT_EQ(flags(), want) << static_cast<int>(setting);
  }
  port.reset();
  ::unsetenv("TAVRINO_DEVICES");
  ::close(master);
  ::close(slave);
  fs::remove_all(dir);
}

}  // namespace
#endif
