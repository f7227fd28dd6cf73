// Figures of the reading threads: the CPU a host uses while eight scales run (it should stay
// near zero: the threads block in reads), and how long a new weight takes from the simulator to
// ObtemInformacao.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WeighLib.h"
#include "platform/dynamic_library.h"
#include "scale_simulator.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Lib {
  platform::DynamicLibrary dl = [] {
    platform::DynamicLibrary d;
    d.open(WEIGHLIB_PATH);
    return d;
  }();
  decltype(&::SalvaParametrosBalanca) save = dl.function<decltype(save)>("SalvaParametrosBalanca");
  decltype(&::InicializaLeitura) start = dl.function<decltype(start)>("InicializaLeitura");
  decltype(&::FinalizaLeitura) stop = dl.function<decltype(stop)>("FinalizaLeitura");
  decltype(&::ObtemInformacao) info = dl.function<decltype(info)>("ObtemInformacao");
};

// A folder for the settings files and device map, left as it was found.
struct Workspace {
  fs::path old = fs::current_path(), dir;
  Workspace() {
    char tmpl[] = "/tmp/weighlib-bench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    fs::create_directories(dir / "devices");
    fs::current_path(dir);
    ::setenv("TAVRINO_DEVICES", (dir / "devices").c_str(), 1);
  }
  ~Workspace() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

double cpu_seconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Eight scales of mixed models reading for ten seconds. The simulators run as programs of their
// own, so the figure is the host's and the library's alone: CPU seconds per wall second.
void BM_EightScalesCpu(benchmark::State& state) {
  Workspace ws;
  Lib lib;
  const char* models[] = {"0", "1", "4", "5", "6", "9", "10", "12"};
  std::vector<pid_t> sims;
  for (int s = 0; s < 8; ++s) {
    const std::string link = (ws.dir / "devices" / ("com" + std::to_string(s + 1))).string();
    const std::string weight = std::to_string(1.5 + s);
    const char* argv[] = {SIMULATOR_PATH, "--model", models[s], "--weight",   weight.c_str(),
                          "--unit-price", "2",       "--link",  link.c_str(), nullptr};
    pid_t pid;
    if (::posix_spawn(&pid, SIMULATOR_PATH, nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0) {
      state.SkipWithError("cannot start the simulator");
      return;
    }
    sims.push_back(pid);
    while (!fs::is_symlink(link)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lib.save(s, std::stoi(models[s]), s + 1, 9600);
    lib.start(s);
  }
  for (int s = 0; s < 8; ++s) lib.info(s, 0);
  for (auto _ : state) {
    const double cpu0 = cpu_seconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["cpu_per_wall_s"] = (cpu_seconds() - cpu0) / wall;
  }
  int reading = 0;
  for (int s = 0; s < 8; ++s) reading += lib.info(s, 0) > 0;
  state.counters["scales_reading"] = reading;
  for (int s = 0; s < 8; ++s) lib.stop(s);
  for (pid_t pid : sims) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
}
BENCHMARK(BM_EightScalesCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A continuous scale (a frame every 100 ms) and the host polling ObtemInformacao every
// millisecond: time from the first frame carrying a new weight to the host seeing it.
void BM_FrameToValueLatency(benchmark::State& state, const char* model, unsigned field) {
  Workspace ws;
  Lib lib;
  scalesim::ScaleSimulator sim(model, {.weight = 1});
  std::atomic<int64_t> first_sent_ns{0};
  std::atomic<double> wanted{0};
  sim.on_frame = [&](const std::string&) {
    if (wanted.load() != 0 && sim.state().weight == wanted.load() && first_sent_ns.load() == 0)
      first_sent_ns = Clock::now().time_since_epoch().count();
  };
  sim.link((ws.dir / "devices" / "com1").string());
  sim.start();
  lib.save(0, std::stoi(model), 1, 9600);
  lib.start(0);
  lib.info(0, 0);
  double weight = 2;
  double total_ms = 0, worst_ms = 0;
  int n = 0;
  for (auto _ : state) {
    first_sent_ns = 0;
    sim.update([&](auto& s) { s.weight = weight; });
    wanted = weight;
    while (lib.info(0, field) != weight) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double ms = (Clock::now().time_since_epoch().count() - first_sent_ns.load()) / 1e6;
    total_ms += ms;
    worst_ms = std::max(worst_ms, ms);
    ++n;
    weight += 1;
  }
  state.counters["mean_ms"] = total_ms / n;
  state.counters["worst_ms"] = worst_ms;
  lib.stop(0);
}
BENCHMARK_CAPTURE(BM_FrameToValueLatency, continuous, "0", 3u)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The weight-only scale publishes its weight as gross.
BENCHMARK_CAPTURE(BM_FrameToValueLatency, wqt_on_request, "5", 1u)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
