// The simulated printer on a pseudo-terminal (standing for its USB virtual serial port) or on a
// TCP port of the loopback interface (standing for its Ethernet port). Each serves on its own
// thread until destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "kl500_printer.h"

namespace kl500sim {

class PtyPrinter {
 public:
  // Throws std::runtime_error when no pseudo-terminal can be had.
  explicit PtyPrinter(Printer& printer);
  ~PtyPrinter();
  // The device the host opens, e.g. /dev/pts/4.
  const std::string& device() const { return device_; }

 private:
  void serve(std::stop_token stop);
  Printer& printer_;
  int master_ = -1;
  int slave_ = -1;  // held open so the master never sees a hang-up between host sessions
  std::string device_;
  std::jthread thread_;
};

class TcpPrinter {
 public:
  // Listens on 127.0.0.1; port 0 picks a free one. Throws std::runtime_error on failure.
  explicit TcpPrinter(Printer& printer, uint16_t port = 0);
  ~TcpPrinter();
  uint16_t port() const { return port_; }

 private:
  void serve(std::stop_token stop);
  Printer& printer_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::jthread thread_;
};

}  // namespace kl500sim
