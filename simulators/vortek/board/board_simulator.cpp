#include "board_simulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace vortek_board {

namespace {

using Bytes = std::string;

const char* modelName(BoardModel model) {
  switch (model) {
    case BoardModel::VT7100:
      return "VT-7100 LX";
    case BoardModel::VT7300:
      return "VT-7300 LX";
    case BoardModel::VT7300v2:
      return "VT-7300 LX Wi-Fi";
    case BoardModel::VT5600:
      return "VT-5600 LX";
  }
  return "?";
}

std::optional<std::array<uint8_t, 4>> parseIpv4(const std::string& text) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
  std::array<uint8_t, 4> out;
  std::memcpy(out.data(), &a.s_addr, 4);
  return out;
}

std::string ipText(const std::array<uint8_t, 4>& ip) {
  return std::to_string(ip[0]) + '.' + std::to_string(ip[1]) + '.' + std::to_string(ip[2]) + '.' +
         std::to_string(ip[3]);
}

std::string macText(const std::array<uint8_t, 6>& mac) {
  char out[18];
  std::snprintf(out, sizeof out, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return out;
}

std::optional<std::array<uint8_t, 6>> parseMac(const std::string& text) {
  std::array<unsigned, 6> v{};
  char tail = 0;
  if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &v[0], &v[1], &v[2], &v[3], &v[4],
                  &v[5], &tail) != 6)
    return std::nullopt;
  std::array<uint8_t, 6> mac;
  for (size_t i = 0; i < 6; ++i) mac[i] = static_cast<uint8_t>(v[i]);
  return mac;
}

std::optional<int> parseInt(const std::string& text, int low, int high) {
  try {
    size_t used = 0;
    const int v = std::stoi(text, &used);
    if (used != text.size() || v < low || v > high) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The MAC a board carries unless told otherwise: a family prefix, then the board's address.
// VT-7100 LX boards use the first vendor prefix with a fourth byte of 20 or more.
std::array<uint8_t, 6> defaultMac(BoardModel model, const std::array<uint8_t, 4>& ip) {
  switch (model) {
    case BoardModel::VT7100:
      return {0x02, 0x56, 0x54, 0x20, ip[2], ip[3]};
    case BoardModel::VT7300:
      return {0x02, 0x73, 0x00, 0x01, ip[2], ip[3]};
    case BoardModel::VT7300v2:
      return {0x02, 0x73, 0x00, 0x02, ip[2], ip[3]};
    case BoardModel::VT5600:
      return {0x02, 0x56, 0x00, 0x01, ip[2], ip[3]};
  }
  return {};
}

template <size_t N>
void put(Bytes& out, const std::array<uint8_t, N>& b) {
  out.append(b.begin(), b.end());
}
template <size_t N>
std::array<uint8_t, N> take(const Bytes& in, size_t at) {
  std::array<uint8_t, N> out;
  std::memcpy(out.data(), in.data() + at, N);
  return out;
}
void putByte(Bytes& out, int b) { out += static_cast<char>(b); }
uint8_t byteAt(const Bytes& in, size_t at) { return static_cast<uint8_t>(in[at]); }

bool isLoopback(const std::array<uint8_t, 4>& ip) { return ip[0] == 127; }

int bindUdp(const std::array<uint8_t, 4>& ip, uint16_t port, bool shared) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  const int on = 1;
  // Several boards share the broadcast address and port, as boards on one network do.
  if (shared) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  std::memcpy(&a.sin_addr.s_addr, ip.data(), 4);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    const int e = errno;
    close(fd);
    throw std::runtime_error("bind " + ipText(ip) + ":" + std::to_string(port) + ": " +
                             std::strerror(e));
  }
  return fd;
}

// Request layouts of the set requests: signature, minimum length and field offsets.
struct SetLayout {
  const char* signature;
  size_t length, mac, ip, mask, gateway, port, dhcp;  // dhcp 0: none
};
constexpr SetLayout kSett{"SETT", 48, 4, 11, 15, 19, 23, 0};
constexpr SetLayout kZephraSave{"VT7300SAVE", 34, 10, 18, 22, 26, 30, 32};
constexpr SetLayout kOrkanSave{"VORTSAVE", 31, 8, 16, 20, 24, 28, 30};

}  // namespace

std::optional<BoardOptions> parseBoardOptions(const std::vector<std::string>& args,
                                              std::string& error) {
  BoardOptions o;
  bool modelGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--dhcp") {
      o.dhcp = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = name + ": a value is missing";
      return std::nullopt;
    }
    const std::string& value = args[++i];
    bool ok = true;
    auto number = [&](int low, int high) {
      const auto v = parseInt(value, low, high);
      ok = v.has_value();
      return v.value_or(0);
    };
    if (name == "--board") {
      modelGiven = true;
      if (value == "7100")
        o.model = BoardModel::VT7100;
      else if (value == "7300")
        o.model = BoardModel::VT7300;
      else if (value == "7300v2")
        o.model = BoardModel::VT7300v2;
      else if (value == "5600")
        o.model = BoardModel::VT5600;
      else
        ok = false;
    } else if (name == "--bind") {
      o.bind = value;
      ok = parseIpv4(value).has_value();
    } else if (name == "--broadcast") {
      o.broadcast = value;
      ok = parseIpv4(value).has_value();
    } else if (name == "--port") {
      o.port = static_cast<uint16_t>(number(1, 65535));
    } else if (name == "--tcp-port") {
      o.tcpPort = static_cast<uint16_t>(number(1, 65535));
    } else if (name == "--mac") {
      o.mac = parseMac(value);
      ok = o.mac.has_value();
    } else if (name == "--answers") {
      o.answers = number(1, 10);
    } else if (name == "--ssid") {
      o.ssid = value;
      ok = value.size() <= 32;
    } else if (name == "--pass") {
      o.passPhrase = value;
      ok = value.size() <= 64;
    } else if (name == "--channel") {
      o.channel = number(1, 11);
    } else if (name == "--access-mode") {
      o.accessMode = number(0, 1);
    } else if (name == "--security") {
      o.security = number(0, 4);
    } else {
      error = "unknown option " + name;
      return std::nullopt;
    }
    if (!ok) {
      error = name + ": invalid value " + value;
      return std::nullopt;
    }
  }
  if (!modelGiven) {
    error = "--board 7100|7300|7300v2|5600 is required";
    return std::nullopt;
  }
  return o;
}

BoardSimulator::BoardSimulator(const BoardOptions& options, Journal journal)
    : options_(options), journal_(std::move(journal)) {
  const auto ip = parseIpv4(options.bind);
  const auto broadcast = parseIpv4(options.broadcast);
  // Tests and trials stay on loopback: no board ever listens or answers on a real network.
  if (!ip || !broadcast || !isLoopback(*ip) || !isLoopback(*broadcast))
    throw std::runtime_error("the board's addresses must be in 127.0.0.0/8");
  state_.mac = options.mac.value_or(defaultMac(options.model, *ip));
  state_.ip = *ip;
  state_.mask = options.mask;
  state_.gateway = options.gateway;
  state_.tcpPort = options.tcpPort;
  state_.dhcp = options.dhcp;

  broadcastSocket_ = bindUdp(*broadcast, options.port, true);
  try {
    boardSocket_ = bindUdp(*ip, options.port, false);
  } catch (...) {
    close(broadcastSocket_);
    throw;
  }
  if (pipe2(wake_, O_CLOEXEC) != 0) {
    close(broadcastSocket_);
    close(boardSocket_);
    throw std::runtime_error("pipe failed");
  }
  log(std::string("board ") + modelName(options.model) + " " + macText(state_.mac) + " on " +
      ipText(*ip) + ":" + std::to_string(options.port));
  thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
}

BoardSimulator::~BoardSimulator() {
  thread_.request_stop();
  const char b = 0;
  [[maybe_unused]] const auto n = write(wake_[1], &b, 1);
  if (thread_.joinable()) thread_.join();
  for (int fd : {broadcastSocket_, boardSocket_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

BoardState BoardSimulator::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::string BoardSimulator::address() const {
  std::lock_guard lock(mutex_);
  return ipText(state_.ip);
}

void BoardSimulator::log(const std::string& line) const {
  if (journal_) journal_(line);
}

void BoardSimulator::serve(std::stop_token stop) {
  std::string buffer(2048, '\0');
  while (!stop.stop_requested()) {
    pollfd fds[3] = {{wake_[0], POLLIN, 0}, {broadcastSocket_, POLLIN, 0}, {0, POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      fds[2].fd = boardSocket_;
    }
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      log(std::string("poll: ") + std::strerror(errno));
      return;
    }
    if (fds[0].revents) return;
    for (int i = 1; i < 3; ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      sockaddr_in from{};
      socklen_t size = sizeof from;
      const ssize_t n = recvfrom(fds[i].fd, buffer.data(), buffer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &size);
      if (n >= 0) handle(buffer.substr(0, static_cast<size_t>(n)), from);
    }
  }
}

void BoardSimulator::handle(const std::string& datagram, const sockaddr_in& from) {
  char fromText[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, fromText, sizeof fromText);
  const std::string peer = std::string(fromText) + ":" + std::to_string(ntohs(from.sin_port));

  auto reply = [&](const Bytes& bytes) {
    std::lock_guard lock(mutex_);
    sendto(boardSocket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&from),
           sizeof from);
  };

  const Bytes answer = searchAnswer(datagram);
  if (!answer.empty()) {
    for (int i = 0; i < options_.answers; ++i) reply(answer);
    log("search from " + peer + " answered");
    return;
  }
  if (applySet(datagram)) {
    const BoardState s = state();
    log("set from " + peer + ": ip " + ipText(s.ip) + " mask " + ipText(s.mask) + " gateway " +
        ipText(s.gateway) + " port " + std::to_string(s.tcpPort) + " dhcp " +
        (s.dhcp ? "on" : "off"));
    if (options_.model == BoardModel::VT7100) {
      Bytes setc = "SETC";
      put(setc, s.mac);
      reply(setc);
    }
    moveTo(s.ip);
  }
}

std::string BoardSimulator::searchAnswer(const std::string& request) const {
  const BoardState s = state();
  Bytes out;
  switch (options_.model) {
    case BoardModel::VT7100: {
      if (request != "FIND") return {};
      out = "IMIN";
      put(out, s.mac);
      putByte(out, 0x02);  // board mode
      put(out, s.ip);
      put(out, s.mask);
      put(out, s.gateway);
      putByte(out, s.tcpPort >> 8);
      putByte(out, s.tcpPort & 0xFF);
      // The board's own settings, as a board fresh from the factory has them.
      for (int b :
           {0, 0, 0, 0, 0, 0, 0xFE, 0x08, 0, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0})
        putByte(out, b);
      return out;  // 49 bytes
    }
    case BoardModel::VT7300:
      if (request != "VT7300FIND") return {};
      out = "VT7300FOUND";
      put(out, s.mac);
      putByte(out, 0x0F);
      putByte(out, 0x00);
      put(out, s.ip);
      put(out, s.mask);
      put(out, s.gateway);
      putByte(out, s.tcpPort & 0xFF);  // this family answers the port low byte first
      putByte(out, s.tcpPort >> 8);
      putByte(out, s.dhcp ? 1 : 0);
      return out;  // 34 bytes
    case BoardModel::VT5600:
      if (request != "VORTFIND") return {};
      out = "VORTFOUND";
      put(out, s.mac);
      putByte(out, 0x0F);
      putByte(out, 0x00);
      put(out, s.ip);
      put(out, s.mask);
      put(out, s.gateway);
      putByte(out, s.tcpPort >> 8);
      putByte(out, s.tcpPort & 0xFF);
      putByte(out, 0x00);
      putByte(out, 0x00);
      putByte(out, s.dhcp ? 1 : 0);
      return out;  // 34 bytes
    case BoardModel::VT7300v2: {
      if (request != "VT7300FINDv2") return {};
      out = "VT7300FOUNDv2";
      putByte(out, 0x01);
      put(out, s.mac);
      // Addresses last octet first.
      for (const auto* a : {&s.ip, &s.mask, &s.gateway})
        for (int i = 3; i >= 0; --i) putByte(out, (*a)[static_cast<size_t>(i)]);
      putByte(out, s.tcpPort >> 8);
      putByte(out, s.tcpPort & 0xFF);
      putByte(out, s.dhcp ? 1 : 0);
      out.resize(104, '\0');
      putByte(out, options_.channel);
      putByte(out, options_.accessMode);
      putByte(out, options_.security);
      Bytes ssid = options_.ssid, pass = options_.passPhrase;
      ssid.resize(33, '\0');
      pass.resize(65, '\0');
      return out + ssid + pass;  // 205 bytes
    }
  }
  return {};
}

bool BoardSimulator::applySet(const std::string& request) {
  const SetLayout& layout = options_.model == BoardModel::VT7100   ? kSett
                            : options_.model == BoardModel::VT5600 ? kOrkanSave
                                                                   : kZephraSave;
  if (request.size() < layout.length ||
      request.compare(0, std::strlen(layout.signature), layout.signature) != 0)
    return false;
  std::lock_guard lock(mutex_);
  if (take<6>(request, layout.mac) != state_.mac) return false;  // another board's request
  state_.ip = take<4>(request, layout.ip);
  state_.mask = take<4>(request, layout.mask);
  state_.gateway = take<4>(request, layout.gateway);
  state_.tcpPort =
      static_cast<uint16_t>(byteAt(request, layout.port) << 8 | byteAt(request, layout.port + 1));
  if (layout.dhcp) state_.dhcp = byteAt(request, layout.dhcp) != 0;
  ++state_.setRequests;
  return true;
}

void BoardSimulator::moveTo(const std::array<uint8_t, 4>& ip) {
  // A board answers from its new address; outside loopback the simulated one stays where it is.
  int current;
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  {
    std::lock_guard lock(mutex_);
    current = boardSocket_;
  }
  getsockname(current, reinterpret_cast<sockaddr*>(&bound), &size);
  if (std::memcmp(&bound.sin_addr.s_addr, ip.data(), 4) == 0) return;
  if (!isLoopback(ip)) {
    log("address " + ipText(ip) + " is outside loopback: still answering from the old one");
    return;
  }
  try {
    const int moved = bindUdp(ip, options_.port, false);
    std::lock_guard lock(mutex_);
    close(boardSocket_);
    boardSocket_ = moved;
  } catch (const std::exception& e) {
    log(std::string("cannot move: ") + e.what());
  }
}

int run_board_simulator(const BoardOptions& options) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before the serving thread starts, so only sigwait below sees them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    BoardSimulator board(options, [](const std::string& line) { std::cout << line << std::endl; });
    std::cout << "ready" << std::endl;
    int signal = 0;
    sigwait(&signals, &signal);
  } catch (const std::exception& e) {
    std::cerr << "vortek board: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace vortek_board
