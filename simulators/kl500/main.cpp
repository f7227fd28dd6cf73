// kl500sim: a simulated KL500 printer for trying FirmSend without hardware.
//
//   kl500sim --pty [--map COM7]     serve on a pseudo-terminal; --map links it in the device map
//   kl500sim --tcp [PORT]           serve on 127.0.0.1 (a free port when none is given)
// Options: --version 03.11.09  --script "start=NAK2,block:3=NAK1"  --marker-delay MS
//          --out FILE (the image received, written when the transfer ends)
// Prints the device or port on its first line, then one line per finished transfer.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "kl500_printer.h"
#include "kl500_transport.h"
#include "platform/device_map.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

int usage() {
  std::cerr << "usage: kl500sim (--pty [--map COMn] | --tcp [PORT]) [--version V] [--script S]"
               " [--marker-delay MS] [--out FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool pty = false, tcp = false;
  uint16_t port = 0;
  std::string map_name, out_file, script;
  kl500sim::PrinterConfig config;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--pty") {
      pty = true;
    } else if (a == "--tcp") {
      tcp = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') port = static_cast<uint16_t>(std::atoi(argv[++i]));
    } else if (a == "--map" && i + 1 < argc) {
      map_name = next();
    } else if (a == "--version" && i + 1 < argc) {
      config.version = next();
    } else if (a == "--script" && i + 1 < argc) {
      script = next();
    } else if (a == "--marker-delay" && i + 1 < argc) {
      config.marker_delay_ms = std::atoi(next());
    } else if (a == "--out" && i + 1 < argc) {
      out_file = next();
    } else {
      return usage();
    }
  }
  if (pty == tcp) return usage();

  kl500sim::Printer printer(config);
  if (!script.empty() && !printer.script(script)) {
    std::cerr << "kl500sim: malformed script\n";
    return 2;
  }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  std::unique_ptr<kl500sim::PtyPrinter> on_pty;
  std::unique_ptr<kl500sim::TcpPrinter> on_tcp;
  std::filesystem::path link;
  try {
    if (pty) {
      on_pty = std::make_unique<kl500sim::PtyPrinter>(printer);
      std::cout << on_pty->device() << std::endl;
      if (!map_name.empty()) {
        auto dev = platform::parse_dos_device(map_name);
        if (!dev || dev->kind != platform::DosDevice::Kind::Com) return usage();
        link = platform::device_map_folder() / ("com" + std::to_string(dev->number));
        std::filesystem::create_directories(link.parent_path());
        std::filesystem::remove(link);
        std::filesystem::create_symlink(on_pty->device(), link);
        std::cout << "mapped " << map_name << " -> " << link.string() << std::endl;
      }
    } else {
      on_tcp = std::make_unique<kl500sim::TcpPrinter>(printer, port);
      std::cout << "127.0.0.1:" << on_tcp->port() << std::endl;
    }
  } catch (const std::exception& e) {
    std::cerr << "kl500sim: " << e.what() << "\n";
    return 1;
  }

  int ends_seen = 0;
  while (!g_stop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto r = printer.report();
    if (r.end_frames == ends_seen) continue;
    ends_seen = r.end_frames;
    std::cout << (r.completed ? "transfer complete: " : "transfer refused: ") << r.image.size()
              << " bytes, " << r.block_frames << " block frames, " << r.restarts << " restarts, "
              << r.errors.size() << " errors" << std::endl;
    for (const auto& e : r.errors) std::cout << "  " << e << std::endl;
    if (!out_file.empty()) {
      std::ofstream(out_file, std::ios::binary)
          .write(reinterpret_cast<const char*>(r.image.data()),
                 static_cast<std::streamsize>(r.image.size()));
    }
  }
  if (!link.empty()) std::filesystem::remove(link);
  return 0;
}
