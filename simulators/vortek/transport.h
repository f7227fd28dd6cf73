// The printer's links: a pseudo-terminal (its serial, USB or parallel port, optionally behind a
// Zigbee coordinator) or a TCP port on the loopback interface (its Ethernet port). Each serves on
// its own thread until destroyed; one host at a time.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "printer.h"

namespace vortek_sim {

using ZigbeeAddress = std::array<uint8_t, 3>;

// "12:34:56" to its three bytes; nullopt when malformed.
std::optional<ZigbeeAddress> parse_zigbee_mac(std::string_view text);

// Zigbee coordinator frames (PROTOCOL.md): frames for our address give their payload; others and
// damaged ones are dropped whole.
class ZigbeeFramer {
 public:
  explicit ZigbeeFramer(ZigbeeAddress address) : address_(address) {}
  Bytes unwrap(const uint8_t* data, size_t size);
  Bytes wrap(const Bytes& payload) const;

 private:
  ZigbeeAddress address_;
  Bytes pending_;
};

// Bytes a second the link carries; 0 is as fast as it goes. Shared by every link of the process.
void set_link_rate(int bytes_per_second);

class PtyLink {
 public:
  // Throws std::runtime_error when no pseudo-terminal can be had.
  PtyLink(Printer& printer, std::optional<ZigbeeAddress> zigbee);
  ~PtyLink();
  const std::string& device() const { return device_; }
  // Makes path a symbolic link to the device (replacing an earlier link, refusing anything else);
  // removed on destruction.
  void link(const std::filesystem::path& path);

 private:
  void serve(std::stop_token stop);
  Printer& printer_;
  std::optional<ZigbeeFramer> zigbee_;
  int master_ = -1;
  int slave_ = -1;  // held open so the master never sees a hang-up between host sessions
  std::string device_;
  std::filesystem::path link_;
  std::jthread thread_;
};

class TcpLink {
 public:
  // Listens on 127.0.0.1; port 0 picks a free one. Throws std::runtime_error on failure.
  TcpLink(Printer& printer, uint16_t port);
  ~TcpLink();
  uint16_t port() const { return port_; }

 private:
  void serve(std::stop_token stop);
  Printer& printer_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::jthread thread_;
};

}  // namespace vortek_sim
