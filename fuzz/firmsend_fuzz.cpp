// FirmSend's reply handling: the printer's answers to identification, update-mode entry and the
// block transfer, through the scripted link of the program's tests.
// Input: option byte (bit 0: TCP link, bits 1-2: image of 1 to 4 blocks), then the replies, one per
// read, as a script (see fuzz_input.h; a silent or failed read is an empty reply).
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "fakes.h"
#include "fuzz_input.h"
#include "kl500_protocol.h"

namespace fs = firmsend;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t options = in.byte();

  fs::testing::ScriptedLink link(options & 1);
  for (const auto& step : fuzz::script(in.rest())) {
    link.reply(fs::Bytes(step.data.begin(), step.data.end()));
  }
  fs::testing::FakeSleeper sleeper;

  const auto probe = fs::probe_printer(link, sleeper);
  if (probe.status == fs::ProbeStatus::Found) FUZZ_CHECK(probe.printer.version.size() == 8);
  if (fs::query_version(link, sleeper)) (void)fs::send_mode_command(link, sleeper, probe.printer);
  (void)fs::wait_ready_marker(link, sleeper, std::chrono::milliseconds(1000));

  const fs::PaddedImage image(fs::Bytes(((options >> 1) & 3) * 1024 + 100, 0xAB));
  const auto outcome = fs::transfer_image(link, sleeper, image);
  FUZZ_CHECK(!outcome.success || outcome.message.empty());
  return 0;
}
