// The printer utility's readings of what a printer sends back: the 34-byte settings reply of
// "Obter Config" and the four bytes of the extended status. Input: one byte for the status read's
// result, four status bytes, then the settings reply as the port gave it (the rest, any length).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "outros.h"

using namespace printer_utility;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const int read = static_cast<int8_t>(in.byte());
  StatusBytes status{};
  for (auto& b : status) b = in.byte();
  const std::string reply(in.rest());

  // A translation that marks every text, so a value taken from outside the tables shows up.
  const auto tk = [](const std::string& text) { return "[" + text + "]"; };

  Indicadores ind;
  aplicarStatus(ind, read, status, tk);
  if (!ind.info.empty()) FUZZ_CHECK(ind.info.front() == '[' && ind.info.back() == ']');

  const std::string shown = formatarConfiguracoes(reply, tk);
  const bool blank = std::all_of(reply.begin(), reply.end(), [](char c) { return c == ' '; });
  if (blank || reply.size() < 34) {
    FUZZ_CHECK(shown.empty());
    return 0;
  }
  // One line per shown byte, each a translated label, the separator and a value that is a number,
  // a translated name or nothing (a value past the end of its list).
  FUZZ_CHECK(!shown.empty());
  size_t lines = 0, start = 0;
  while (start <= shown.size()) {
    size_t end = shown.find('\n', start);
    if (end == std::string::npos) end = shown.size();
    const std::string line = shown.substr(start, end - start);
    const size_t sep = line.find(lines == 0 ? "] : " : "]: ");
    FUZZ_CHECK(line.front() == '[' && sep != std::string::npos);
    const std::string value = line.substr(sep + (lines == 0 ? 4 : 3));
    FUZZ_CHECK(
        value.empty() || (value.front() == '[' && value.back() == ']') ||
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }));
    ++lines;
    start = end + 1;
  }
  FUZZ_CHECK(lines == 25);
  return 0;
}
