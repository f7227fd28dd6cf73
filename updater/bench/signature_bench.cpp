// How long the code-signature check of a downloaded program takes, by program size: the updater
// runs it once per update, the agent's update check once per check.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/code_signature.h"
#include "support/test_pki.h"

using namespace tavrino::testkit;

namespace {

struct Signed {
  TempDir dir{"signature-bench"};
  SigningKit kit{dir.path() / "kit"};
};

Signed& fixture() {
  static Signed s;
  return s;
}

void BM_VerifyCodeSignature(benchmark::State& state) {
  Signed& s = fixture();
  const auto size = static_cast<std::size_t>(state.range(0));
  const fs::path program = s.dir.path() / ("programa-" + std::to_string(size));
  if (!fs::exists(program)) {
    std::string bytes(size, '\0');
    std::mt19937 random(7);
    for (auto& b : bytes) b = static_cast<char>(random());
    write_file(program, bytes);
    s.kit.sign(program, Signer::publisher);
  }
  const platform::CodeSignaturePolicy policy{kPublisher, s.kit.ca_file().string()};
  for (auto _ : state) {
    const auto result = platform::verify_code_signature(program, policy);
    if (!result.valid) state.SkipWithError(result.message.c_str());
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_VerifyCodeSignature)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
