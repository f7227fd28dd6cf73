// scale-simulator: plays one of the WeighLib scale models on a pseudo-terminal, for trying the
// library and the hosts without a scale. Prints the pty's path; --link puts it in a device map.
// While running, lines on standard input change what the scale shows ("weight 1.5", "tare 0.2",
// "unstable on", "overload off", "silent on", "malformed on", "quit").
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "scale_simulator.h"

namespace {

// Set by the signal handlers and the command thread, read by the main loop: a lock-free atomic
// serves both.
std::atomic<bool> g_quit{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void usage() {
  std::fputs(
      "usage: scale-simulator --model N [options]\n"
      "  --model N        scale model 0 to 12 (see --list)\n"
      "  --weight W       net weight shown (negative allowed), default 0\n"
      "  --tare T         tare, default 0\n"
      "  --decimals D     decimal places, default 2\n"
      "  --unit-price P   price per kg (model 9), default 0\n"
      "  --unstable       weight in motion\n"
      "  --overload       weight out of range\n"
      "  --silent         send and answer nothing\n"
      "  --malformed      send frames the library must refuse\n"
      "  --no-ack         do not acknowledge prices (model 9)\n"
      "  --long           27-byte replies with the auxiliary field (model 9)\n"
      "  --period MS      interval of scales that send on their own\n"
      "  --link PATH      symlink PATH to the pty (e.g. $TAVRINO_DEVICES/com3)\n"
      "  --list           list the models\n",
      stderr);
}

bool on_off(const std::string& v) { return v == "on" || v == "1" || v == "yes"; }

}  // namespace

int main(int argc, char** argv) {
  std::string model = "0", link;
  scalesim::ScaleState state;
  int period = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "scale-simulator: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    try {
      if (a == "--model") {
        model = value();
      } else if (a == "--weight") {
        state.weight = std::stod(value());
      } else if (a == "--tare") {
        state.tare = std::stod(value());
      } else if (a == "--decimals") {
        state.decimals = std::stoi(value());
      } else if (a == "--unit-price") {
        state.unit_price = std::stod(value());
      } else if (a == "--unstable") {
        state.unstable = true;
      } else if (a == "--overload") {
        state.overload = true;
      } else if (a == "--silent") {
        state.silent = true;
      } else if (a == "--malformed") {
        state.malformed = true;
      } else if (a == "--no-ack") {
        state.acknowledge = false;
      } else if (a == "--long") {
        state.long_reply = true;
      } else if (a == "--period") {
        period = std::stoi(value());
      } else if (a == "--link") {
        link = value();
      } else if (a == "--list") {
        for (const auto& m : scalesim::scale_models())
          std::printf("%-3s %s\n", m.id.c_str(), m.name.c_str());
        return 0;
      } else {
        usage();
        return 2;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "scale-simulator: bad value for %s\n", a.c_str());
      return 2;
    }
  }

  try {
    scalesim::ScaleSimulator sim(model, state, period);
    if (!link.empty()) sim.link(link);
    std::printf("%s on %s\n", sim.model().name.c_str(), sim.slave_path().c_str());
    if (!link.empty()) std::printf("linked as %s\n", link.c_str());
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { g_quit = true; });
    std::signal(SIGTERM, [](int) { g_quit = true; });
    sim.start();

    std::thread commands([&] {
      std::string line;
      while (!g_quit && std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd, v;
        in >> cmd >> v;
        try {
          if (cmd == "quit") {
            g_quit = true;
          } else if (cmd == "weight") {
            sim.update([&](auto& s) { s.weight = std::stod(v); });
          } else if (cmd == "tare") {
            sim.update([&](auto& s) { s.tare = std::stod(v); });
          } else if (cmd == "unstable") {
            sim.update([&](auto& s) { s.unstable = on_off(v); });
          } else if (cmd == "overload") {
            sim.update([&](auto& s) { s.overload = on_off(v); });
          } else if (cmd == "silent") {
            sim.update([&](auto& s) { s.silent = on_off(v); });
          } else if (cmd == "malformed") {
            sim.update([&](auto& s) { s.malformed = on_off(v); });
          } else if (!cmd.empty()) {
            std::fprintf(stderr, "scale-simulator: unknown command %s\n", cmd.c_str());
          }
        } catch (const std::exception&) {
          std::fprintf(stderr, "scale-simulator: bad value %s\n", v.c_str());
        }
      }
    });
    commands.detach();  // a blocked read of standard input must not hold up the exit

    size_t prices_shown = 0;
    while (!g_quit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const auto prices = sim.prices();
      for (; prices_shown < prices.size(); ++prices_shown)
        std::printf("price %s received\n", prices[prices_shown].c_str());
      std::fflush(stdout);
    }
    sim.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scale-simulator: %s\n", e.what());
    return 1;
  }
  return 0;
}
