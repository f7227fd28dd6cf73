// A simulated network board of a Vortek printer on the loopback interface: it answers the search
// datagrams of its family with its record, applies the set requests addressed to its MAC and, for
// the VT-7100 LX, confirms them with "SETC". Linux only; it never binds outside 127.0.0.0/8.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vortek_board {

enum class BoardModel { VT7100, VT7300, VT7300v2, VT5600 };

struct BoardOptions {
  BoardModel model = BoardModel::VT7100;
  std::string bind = "127.0.0.2";             // the board's own address
  std::string broadcast = "127.255.255.255";  // where the searches arrive
  uint16_t port = 1460;
  std::optional<std::array<uint8_t, 6>> mac;  // default: the family's prefix + the address
  std::array<uint8_t, 4> mask{255, 0, 0, 0};
  std::array<uint8_t, 4> gateway{127, 0, 0, 1};
  uint16_t tcpPort = 9100;
  bool dhcp = false;
  int answers = 1;  // answers per search (a board heard twice)
  // Wi-Fi board (7300v2).
  int accessMode = 0;
  int channel = 1;
  int security = 0;
  std::string ssid = "Vortek";
  std::string passPhrase;
};

// --board 7100|7300|7300v2|5600 --bind 127.0.0.x --port 1460 --mac AA:BB:CC:DD:EE:FF
// --broadcast 127.255.255.255 --tcp-port 9100 --dhcp --answers N
// --ssid TEXT --pass TEXT --channel 1..11 --access-mode 0|1 --security 0..4
// Returns nullopt and the reason in error for anything else.
std::optional<BoardOptions> parseBoardOptions(const std::vector<std::string>& args,
                                              std::string& error);

// The board's network settings as they stand.
struct BoardState {
  std::array<uint8_t, 6> mac{};
  std::array<uint8_t, 4> ip{};
  std::array<uint8_t, 4> mask{};
  std::array<uint8_t, 4> gateway{};
  uint16_t tcpPort = 0;
  bool dhcp = false;
  int setRequests = 0;  // set requests applied
};

class BoardSimulator {
 public:
  using Journal = std::function<void(const std::string&)>;
  // Binds at once (so it is ready when constructed) and serves on its own thread until destroyed.
  // Throws std::runtime_error when an address is not loopback or a socket cannot be bound.
  explicit BoardSimulator(const BoardOptions& options, Journal journal = {});
  ~BoardSimulator();
  BoardSimulator(const BoardSimulator&) = delete;
  BoardSimulator& operator=(const BoardSimulator&) = delete;

  BoardState state() const;
  // The address answers come from (the bound address; a set request to another loopback address
  // moves the board there).
  std::string address() const;

 private:
  void serve(std::stop_token stop);
  void handle(const std::string& datagram, const sockaddr_in& from);
  std::string searchAnswer(const std::string& request) const;
  bool applySet(const std::string& request);
  void moveTo(const std::array<uint8_t, 4>& ip);
  void log(const std::string& line) const;

  BoardOptions options_;
  Journal journal_;
  mutable std::mutex mutex_;
  BoardState state_;
  int broadcastSocket_ = -1;
  int boardSocket_ = -1;
  int wake_[2] = {-1, -1};
  std::jthread thread_;
};

// Runs one board until SIGINT or SIGTERM, with its journal on standard output ("ready" once
// bound). 0 on a clean end, 1 when the board cannot start.
int run_board_simulator(const BoardOptions& options);

}  // namespace vortek_board
