#include "board_simulator.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vortek_board {
namespace {

std::optional<BoardOptions> parse(std::vector<std::string> args, std::string* error = nullptr) {
  std::string e;
  auto o = parseBoardOptions(args, e);
  if (error) *error = e;
  return o;
}

TEST(BoardOptions, ParsesEveryOption) {
  const auto o = parse({"--board",    "7300v2",     "--bind", "127.0.0.9",
                        "--port",     "14600",      "--mac",  "02:aa:BB:00:01:ff",
                        "--tcp-port", "9101",       "--dhcp", "--answers",
                        "2",          "--ssid",     "Loja",   "--pass",
                        "segredo",    "--channel",  "11",     "--access-mode",
                        "1",          "--security", "3",      "--broadcast",
                        "127.0.0.255"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->model, BoardModel::VT7300v2);
  EXPECT_EQ(o->bind, "127.0.0.9");
  EXPECT_EQ(o->broadcast, "127.0.0.255");
  EXPECT_EQ(o->port, 14600);
  EXPECT_EQ(o->mac, (std::array<uint8_t, 6>{0x02, 0xAA, 0xBB, 0x00, 0x01, 0xFF}));
  EXPECT_EQ(o->tcpPort, 9101);
  EXPECT_TRUE(o->dhcp);
  EXPECT_EQ(o->answers, 2);
  EXPECT_EQ(o->ssid, "Loja");
  EXPECT_EQ(o->passPhrase, "segredo");
  EXPECT_EQ(o->channel, 11);
  EXPECT_EQ(o->accessMode, 1);
  EXPECT_EQ(o->security, 3);
}

TEST(BoardOptions, RefusesBadInput) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--bind", "127.0.0.2"},
      {"--board", "7200"},
      {"--board", "7100", "--port"},
      {"--board", "7100", "--port", "0"},
      {"--board", "7100", "--port", "70000"},
      {"--board", "7100", "--mac", "02:56:54:20:00"},
      {"--board", "7100", "--bind", "localhost"},
      {"--board", "7300v2", "--channel", "12"},
      {"--board", "7100", "--loud"},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parse(args, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(BoardSimulator, StaysOnLoopback) {
  BoardOptions o;
  o.bind = "192.168.0.10";
  EXPECT_THROW(BoardSimulator{o}, std::runtime_error);
  o.bind = "127.0.0.2";
  o.broadcast = "255.255.255.255";
  EXPECT_THROW(BoardSimulator{o}, std::runtime_error);
}

}  // namespace
}  // namespace vortek_board
