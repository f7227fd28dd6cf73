// J74's reply handling: the bytes the scale sends after each ENQ, collected by the reply state and
// handed over as the weight, through the scripted port of the library's tests.
// Input: call byte (bit 0: PegaPesoJ74B instead of PegaPeso, bit 1: variant 1, bits 2-3: reads
// before a reply arrives), then the replies, one per ENQ, each cut at NUL.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "BalancaJ74.h"
#include "ReceiveState.h"
#include "ScriptedPort.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t call = in.byte();

  // The reply state on its own, over the whole input: a reply never outgrows its bound.
  j74::ReceiveState state;
  for (size_t i = 0; i < size; ++i) {
    state.feed(static_cast<char>(data[i]));
    FUZZ_CHECK(state.reply().size() <= 1024);
    if (state.completed()) state.reset();
  }

  auto scale = std::make_shared<j74::test::Scale>();
  scale->reply_after_reads = 1 + ((call >> 2) & 3);
  while (!in.empty()) scale->replies.emplace_back(in.field());

  j74::Environment env;
  env.open_port = j74::test::scripted_opener(scale);
  env.pump_messages = [] {};
  env.sleep_ms = [](unsigned) {};
  env.clipboard = [](std::string_view) { return true; };
  env.executable_folder = [] { return std::filesystem::path(); };  // files: never in mode 1
  env.log_file = "/dev/null";
  env.clock = [] { return j74::TimeOfDay{9, 5, 7, 42}; };
  j74::BalancaJ74 scale_lib(std::move(env));
  FUZZ_CHECK(scale_lib.AbrePorta(1, 2, 1, 0) == 1);

  // Clipboard hand-over (mode 1): the weight never reaches a file of this run.
  char buffer[j74::BalancaJ74::kReplyBuffer + 1];
  std::memset(buffer, 0x55, sizeof buffer);
  int result;
  size_t used;
  if (call & 1) {
    result = scale_lib.PegaPesoJ74B(1, (call >> 1) & 1, buffer, nullptr);
    used = j74::BalancaJ74::kReplyBuffer;
  } else {
    result = scale_lib.PegaPeso(1, buffer, nullptr);
    used = j74::BalancaJ74::kWeightBuffer;
  }
  FUZZ_CHECK(result == 0 || result == 1);
  FUZZ_CHECK(static_cast<unsigned char>(buffer[used]) == 0x55);  // nothing past the host's buffer
  if (result == 1) FUZZ_CHECK(std::memchr(buffer, '\0', used) != nullptr);
  scale_lib.FechaPorta();
  return 0;
}
