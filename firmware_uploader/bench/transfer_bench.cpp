// Times a whole transfer of a 305-block image (311508 bytes) to the simulated printer over a
// pseudo-terminal with the protocol's real waits, and compares it with the floor those waits set.
//
//   firmsend_bench [blocks]
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "kl500_printer.h"
#include "kl500_protocol.h"
#include "kl500_transport.h"
#include "serial_link.h"

namespace fs = std::filesystem;
using namespace firmsend;

namespace {

// The real clock, adding up what the protocol asked to wait.
class CountingSleeper final : public Sleeper {
 public:
  bool sleep_ms(int ms, std::stop_token stop = {}) override {
    waited_ms += ms;
    return real_.sleep_ms(ms, stop);
  }
  std::chrono::milliseconds now() override { return real_.now(); }
  long long waited_ms = 0;

 private:
  SystemSleeper real_;
};

}  // namespace

int main(int argc, char** argv) {
  const size_t size = argc > 1 ? static_cast<size_t>(atoi(argv[1])) * 1024 : 311508;
  char tmpl[] = "/tmp/firmsend-bench-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  setenv("TAVRINO_DEVICES", dir.c_str(), 1);

  kl500sim::Printer printer;
  kl500sim::PtyPrinter pty(printer);
  fs::create_symlink(pty.device(), dir / "com9");
  int error = 0;
  auto link = SerialLink::open("COM9", error);
  if (!link) {
    std::fprintf(stderr, "cannot open the simulated port: %d\n", error);
    return 1;
  }

  // The simulator starts in update mode once it has taken the mode command.
  CountingSleeper setup;
  const auto probe = probe_printer(*link, setup);
  if (probe.status != ProbeStatus::Found || !send_mode_command(*link, setup, probe.printer) ||
      !wait_ready_marker(*link, setup, std::chrono::seconds(30))) {
    std::fprintf(stderr, "the simulated printer did not enter update mode\n");
    return 1;
  }

  const auto image = make_test_pattern(size);
  const PaddedImage padded(image.bytes);
  CountingSleeper sleeper;
  const auto t0 = std::chrono::steady_clock::now();
  const auto outcome = transfer_image(*link, sleeper, padded);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  const auto report = printer.report();
  const bool exact = report.image == padded.data();
  std::printf("blocks: %zu\n", padded.block_count());
  std::printf("transfer: %lld ms (%s, image %s)\n", static_cast<long long>(elapsed),
              outcome.success ? "success" : outcome.message.c_str(),
              exact ? "received exactly" : "DIFFERS");
  std::printf("floor of the protocol's waits: %lld ms\n", sleeper.waited_ms);
  std::printf(
      "above the floor: %lld ms, %.1f ms per block\n", elapsed - sleeper.waited_ms,
      static_cast<double>(elapsed - sleeper.waited_ms) / static_cast<double>(padded.block_count()));
  link.reset();
  unsetenv("TAVRINO_DEVICES");
  fs::remove_all(dir);
  return outcome.success && exact ? 0 : 1;
}
