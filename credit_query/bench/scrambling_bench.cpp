// Cost of scrambling a query and unscrambling the largest reply part a get buffer can hold.
#include <benchmark/benchmark.h>

#include <string>

#include "credquery/scrambling.h"

namespace {

std::string clear_text(std::size_t n) {
  std::string text(n, '\0');
  for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(0x20 + i % 0x5F);
  return text;
}

void BM_Scramble(benchmark::State& state) {
  const std::string clear = clear_text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(credquery::scramble(clear, 7));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Scramble)->Arg(1000)->Arg(24999);

void BM_Unscramble(benchmark::State& state) {
  const std::string scrambled =
      credquery::scramble(clear_text(static_cast<std::size_t>(state.range(0))), 7);
  for (auto _ : state) benchmark::DoNotOptimize(credquery::unscramble(scrambled));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Unscramble)->Arg(1000)->Arg(24999);

}  // namespace

BENCHMARK_MAIN();
