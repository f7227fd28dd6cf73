// Discovery and address setting end to end: the utility's datagrams and readers against simulated
// boards of every family on loopback. Searches go to 127.255.255.255, which Linux keeps on lo.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "board_info.h"
#include "board_simulator.h"
#include "ip_address.h"
#include "wifi_board.h"

namespace printer_utility::network {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kBroadcast[] = "127.255.255.255";

struct Datagram {
  std::string from;
  std::string bytes;
};

// A free UDP port for the boards of one test.
uint16_t freePort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, kBroadcast, &a.sin_addr);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t size = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  close(fd);
  return ntohs(a.sin_port);
}

// The window's side: one binding on a local address, broadcast enabled.
class Binding {
 public:
  explicit Binding(const std::string& address) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~Binding() { close(fd_); }

  void sendBroadcast(const std::string& bytes, uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, kBroadcast, &to.sin_addr);
    ASSERT_EQ(
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
        static_cast<ssize_t>(bytes.size()));
  }

  // Datagrams until count have come (or 10 s), then whatever else arrives within a short drain.
  std::vector<Datagram> receive(size_t count) {
    std::vector<Datagram> out;
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
      const bool enough = out.size() >= count;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, enough ? 300 : 100) <= 0) {
        if (enough) break;
        continue;
      }
      char buffer[1024];
      sockaddr_in from{};
      socklen_t size = sizeof from;
      const ssize_t n =
          recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
      out.push_back({text, std::string(buffer, static_cast<size_t>(std::max<ssize_t>(n, 0)))});
    }
    return out;
  }

 private:
  int fd_ = -1;
};

template <typename Pred>
bool eventually(Pred pred) {
  for (const auto deadline = Clock::now() + 10s; Clock::now() < deadline;
       std::this_thread::sleep_for(10ms))
    if (pred()) return true;
  return pred();
}

class Discovery : public testing::Test {
 protected:
  std::unique_ptr<vortek_board::BoardSimulator> start(const std::string& args) {
    std::vector<std::string> list;
    std::istringstream in(args + " --port " + std::to_string(port_));
    for (std::string word; in >> word;) list.push_back(word);
    std::string error;
    const auto options = vortek_board::parseBoardOptions(list, error);
    EXPECT_TRUE(options) << error;
    return std::make_unique<vortek_board::BoardSimulator>(*options);
  }

  // The search as the window runs it: rows in arrival order, keyed by MAC for the checks.
  std::map<std::string, std::pair<std::string, BoardAnswer>> search(BoardModel model,
                                                                    size_t datagrams) {
    Binding binding("127.0.0.1");
    binding.sendBroadcast(searchRequest(model), port_);
    std::map<std::string, std::pair<std::string, BoardAnswer>> rows;
    for (const auto& d : binding.receive(datagrams)) {
      const auto read = readBoardDatagram(model, d.bytes, prefixes_);
      if (read.kind == BoardDatagram::Kind::Found) rows[read.board.mac] = {d.from, read.board};
    }
    return rows;
  }

  uint16_t port_ = freePort();
  BoardPrefixes prefixes_;
};

TEST_F(Discovery, SearchFindsTheBoardsOfEachFamily) {
  // The local address list limited to loopback, as on a machine without a network.
  ASSERT_THAT(listenAddresses({"127.0.0.1"}), testing::ElementsAre("127.0.0.1"));

  auto selvarA = start("--board 7100 --bind 127.0.0.2");
  auto selvarB = start("--board 7100 --bind 127.0.0.3 --mac 02:56:58:00:00:03 --tcp-port 9101");
  auto foreign = start("--board 7100 --bind 127.0.0.4 --mac 02:56:54:1F:00:04");
  auto zephra = start("--board 7300 --bind 127.0.0.5 --dhcp");
  auto orkan = start("--board 5600 --bind 127.0.0.6 --tcp-port 9105");
  auto wifi = start("--board 7300v2 --bind 127.0.0.7");

  // Three VT-7100 LX boards answer; the one whose fourth MAC byte is below 20 is not listed.
  const auto selvar = search(BoardModel::VT7100, 3);
  ASSERT_EQ(selvar.size(), 2u);
  EXPECT_EQ(selvar.at("02:56:54:20:00:02").first, "127.0.0.2");
  EXPECT_EQ(selvar.at("02:56:54:20:00:02").second.port, 9100);
  EXPECT_EQ(selvar.at("02:56:54:20:00:02").second.mask, "255.0.0.0");
  EXPECT_EQ(selvar.at("02:56:54:20:00:02").second.status, 0);
  EXPECT_EQ(selvar.at("02:56:58:00:00:03").first, "127.0.0.3");
  EXPECT_EQ(selvar.at("02:56:58:00:00:03").second.port, 9101);

  const auto zephraRows = search(BoardModel::VT7300, 1);
  ASSERT_EQ(zephraRows.size(), 1u);
  const auto& [zephraFrom, zephraRow] = zephraRows.begin()->second;
  EXPECT_EQ(zephraFrom, "127.0.0.5");
  EXPECT_EQ(zephraRow.port, 9100);
  EXPECT_EQ(zephraRow.gateway, "127.0.0.1");
  EXPECT_TRUE(zephraRow.dhcp);

  const auto orkanRows = search(BoardModel::VT5600, 1);
  ASSERT_EQ(orkanRows.size(), 1u);
  EXPECT_EQ(orkanRows.begin()->second.first, "127.0.0.6");
  EXPECT_EQ(orkanRows.begin()->second.second.port, 9105);
  EXPECT_FALSE(orkanRows.begin()->second.second.dhcp);
}

TEST_F(Discovery, WifiBoardAnsweringTwiceIsListedOnce) {
  auto wifi = start(
      "--board 7300v2 --bind 127.0.0.7 --answers 2 --access-mode 1 --channel 6 "
      "--security 4 --ssid Loja --pass segredo12");
  auto zephra = start("--board 7300 --bind 127.0.0.5");

  Binding binding("127.0.0.1");
  binding.sendBroadcast(wifiSearchRequest(), port_);
  const auto datagrams = binding.receive(2);
  ASSERT_EQ(datagrams.size(), 2u);  // the older VT-7300 LX board does not answer this search
  std::vector<WifiBoardAnswer> rows;
  for (const auto& d : datagrams) {
    const auto read = readWifiAnswer(d.bytes);
    ASSERT_TRUE(read);
    if (std::none_of(rows.begin(), rows.end(),
                     [&](const auto& r) { return r.board.mac == read->board.mac; }))
      rows.push_back(*read);
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].board.mask, "255.0.0.0");
  EXPECT_EQ(rows[0].channel, 6);
  EXPECT_EQ(rows[0].accessMode, kAdHoc);
  EXPECT_EQ(rows[0].security, kWpa2);
  EXPECT_EQ(rows[0].ssid, "Loja");
  EXPECT_EQ(rows[0].passPhrase, "segredo12");
}

TEST_F(Discovery, SetRequestsChangeEachBoardAndSetcConfirms) {
  auto first = start("--board 7100 --bind 127.0.0.2");
  auto second = start("--board 7100 --bind 127.0.0.3 --mac 02:56:58:00:00:03");
  const auto rows = search(BoardModel::VT7100, 2);
  ASSERT_EQ(rows.size(), 2u);

  // "Atualizar IP": one request per row with its own values; the second row was edited.
  std::vector<BoardRow> grid;
  for (const auto& [mac, row] : rows)
    grid.push_back({row.first, row.second.mask, row.second.gateway, mac,
                    std::to_string(row.second.port), false});
  grid[1].ip = "127.0.0.13";
  grid[1].mask = "255.255.0.0";
  grid[1].gateway = "127.0.0.254";
  grid[1].port = "9200";

  Binding binding("127.0.0.1");
  for (const auto& row : grid) {
    const auto request = setRequestForRow(BoardModel::VT7100, row);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->size(), 48u);
    binding.sendBroadcast(*request, port_);
  }
  std::vector<std::string> confirmed;
  for (const auto& d : binding.receive(2)) {
    const auto read = readBoardDatagram(BoardModel::VT7100, d.bytes, prefixes_);
    ASSERT_EQ(read.kind, BoardDatagram::Kind::Confirmed);
    confirmed.push_back(read.confirmedMac);
  }
  EXPECT_THAT(confirmed, testing::UnorderedElementsAre(grid[0].mac, grid[1].mac));

  const auto edited = second->state();
  EXPECT_EQ(edited.setRequests, 1);
  EXPECT_EQ(edited.ip, (std::array<uint8_t, 4>{127, 0, 0, 13}));
  EXPECT_EQ(edited.mask, (std::array<uint8_t, 4>{255, 255, 0, 0}));
  EXPECT_EQ(edited.gateway, (std::array<uint8_t, 4>{127, 0, 0, 254}));
  EXPECT_EQ(edited.tcpPort, 9200);
  EXPECT_EQ(first->state().ip, (std::array<uint8_t, 4>{127, 0, 0, 2}));
  EXPECT_EQ(first->state().setRequests, 1);

  // The next search finds the edited board at its new address with its new settings.
  const auto again = search(BoardModel::VT7100, 2);
  ASSERT_EQ(again.count("02:56:58:00:00:03"), 1u);
  EXPECT_EQ(again.at("02:56:58:00:00:03").first, "127.0.0.13");
  EXPECT_EQ(again.at("02:56:58:00:00:03").second.port, 9200);
  EXPECT_EQ(again.at("02:56:58:00:00:03").second.mask, "255.255.0.0");
}

TEST_F(Discovery, SetRequestsOfTheOtherFamiliesWithDhcp) {
  const struct {
    BoardModel model;
    const char* board;
    const char* bystander;  // same family, another MAC
  } cases[] = {
      {BoardModel::VT7300, "--board 7300 --bind 127.0.0.5", "--board 7300 --bind 127.0.0.50"},
      {BoardModel::VT5600, "--board 5600 --bind 127.0.0.6", "--board 5600 --bind 127.0.0.60"}};
  for (const auto& c : cases) {
    auto board = start(c.board);
    auto bystander = start(c.bystander);
    const auto rows = search(c.model, 2);
    ASSERT_EQ(rows.size(), 2u);
    const std::string mac = macToText(board->state().mac);
    const auto& [from, row] = rows.at(mac);
    const BoardRow edited{from, "255.255.255.0", "127.0.0.1", mac, "9300", true};
    Binding binding("127.0.0.1");
    binding.sendBroadcast(*setRequestForRow(c.model, edited), port_);
    ASSERT_TRUE(eventually([&] { return board->state().setRequests == 1; }));
    const auto s = board->state();
    EXPECT_EQ(s.mask, (std::array<uint8_t, 4>{255, 255, 255, 0}));
    EXPECT_EQ(s.tcpPort, 9300);
    EXPECT_TRUE(s.dhcp);
    EXPECT_EQ(bystander->state().setRequests, 0);
    const auto again = search(c.model, 2);
    EXPECT_EQ(again.at(mac).second.port, 9300);
    EXPECT_TRUE(again.at(mac).second.dhcp);
  }
}

}  // namespace
}  // namespace printer_utility::network
