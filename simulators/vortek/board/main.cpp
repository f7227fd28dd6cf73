// vortek-board: one simulated network board on loopback, until it is interrupted. The same board
// runs inside vortek-printer as "--board".
#include <iostream>

#include "board_simulator.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = vortek_board::parseBoardOptions({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "vortek-board: " << error << "\n"
              << "usage: vortek-board --board 7100|7300|7300v2|5600 [--bind 127.0.0.x] [--port "
                 "1460] [--mac AA:BB:CC:DD:EE:FF] [--broadcast 127.255.255.255] [--tcp-port 9100] "
                 "[--dhcp] [--answers N] [--ssid TEXT] [--pass TEXT] [--channel 1..11] "
                 "[--access-mode 0|1] [--security 0..4]\n";
    return 2;
  }
  return vortek_board::run_board_simulator(*options);
}
