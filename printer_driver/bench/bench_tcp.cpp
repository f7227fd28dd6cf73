// Printing a 576 x 2000 dot raster over TCP to the printer simulator, paced by the driver's sync
// commands, against writing the same bytes to a loopback socket that only reads them. Run by hand:
//   vortek_bench_tcp [rounds]
// Prints the best and median time of each and their ratio.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/printer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A photo-like 576 x 2000 picture, dithered as the driver does.
vortek::DotImage raster() {
  vortek::GreyImage grey{576, 2000, {}};
  grey.pixels.resize(576 * 2000);
  for (int y = 0; y < grey.height; ++y) {
    for (int x = 0; x < grey.width; ++x) {
      grey.pixels[size_t(y) * 576 + x] =
          static_cast<uint8_t>((x * 3 + y / 4 + (x * y) % 97) & 0xFF);
    }
  }
  return vortek::dither(grey, vortek::Dithering::FloydSteinberg);
}

// The simulator on a free loopback port; returns its pid and port.
pid_t start_simulator(int& port) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  std::vector<std::string> args = {VORTEK_SIMULATOR, "--model", "7300", "--tcp", "0"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  const size_t at = line.find("127.0.0.1:");
  port = at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 10);
  return pid;
}

// Writes bytes to a loopback listener that reads and drops them; the time until the reader has
// them all.
double raw_socket_ms(const std::string& bytes) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listener, 1);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  const int server = ::accept(listener, nullptr, nullptr);
  const auto start = Clock::now();
  std::thread reader([&] {
    std::vector<char> buf(65536);
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t k = ::recv(server, buf.data(), buf.size(), 0);
      if (k <= 0) break;
      got += static_cast<size_t>(k);
    }
  });
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t k = ::send(client, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (k <= 0) break;
    at += static_cast<size_t>(k);
  }
  reader.join();
  const double ms = ms_since(start);
  ::close(client);
  ::close(server);
  ::close(listener);
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const auto dots = raster();
  std::string bytes;
  for (const auto& band : vortek::raster_bands(dots, vortek::Printer::kBandRows)) bytes += band;

  int port = 0;
  const pid_t sim = start_simulator(port);
  if (sim <= 0 || port == 0) {
    std::fprintf(stderr, "vortek_bench_tcp: the simulator did not start\n");
    return 1;
  }
  vortek::Printer printer(std::make_unique<vortek::SystemLinks>());
  printer.set_tcp_port(port);
  if (printer.open("127.0.0.1") != 1) {
    std::fprintf(stderr, "vortek_bench_tcp: no connection to the simulator\n");
    return 1;
  }
  std::vector<double> printed, raw;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    if (printer.print_raster(dots) != 1) {
      std::fprintf(stderr, "vortek_bench_tcp: printing failed\n");
      return 1;
    }
    printed.push_back(ms_since(start));
    raw.push_back(raw_socket_ms(bytes));
  }
  printer.close();
  ::kill(sim, SIGTERM);
  ::waitpid(sim, nullptr, 0);

  std::printf("raster 576 x 2000 dots, %zu bytes in %d bands, %d rounds\n", bytes.size(),
              (2000 + vortek::Printer::kBandRows - 1) / vortek::Printer::kBandRows, rounds);
  std::printf("driver to simulator over TCP: best %.2f ms, median %.2f ms\n",
              *std::min_element(printed.begin(), printed.end()), median(printed));
  std::printf("raw loopback socket:          best %.2f ms, median %.2f ms\n",
              *std::min_element(raw.begin(), raw.end()), median(raw));
  std::printf("ratio (median): %.2f\n", median(printed) / median(raw));
  return 0;
}
