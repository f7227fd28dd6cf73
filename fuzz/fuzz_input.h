// Cutting one fuzz input into what a harness hands its parser: text fields and the steps of a
// scripted peer. Both builds of the harnesses (libFuzzer, and the corpus replay run by ctest) use
// it.
#pragma once

#include <stdlib.h>  // mkdtemp

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A property the parser must keep; a broken one is a finding, reported like a crash.
#define FUZZ_CHECK(cond)                                                               \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

namespace fuzz {

// A fresh folder under /tmp for this run, removed when the process ends (libFuzzer ends by
// exit()). For a harness's LLVMFuzzerInitialize; call it once.
inline std::filesystem::path scratch_folder(const std::string& prefix) {
  std::string name = "/tmp/" + prefix + "-XXXXXX";
  if (!mkdtemp(name.data())) std::abort();
  static const struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{name};
  return cleanup.dir;
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // Text up to the next NUL, which is consumed; the rest of the input when there is none.
  std::string_view field() {
    const auto nul = rest_.find('\0');
    const auto f = rest_.substr(0, nul);
    rest_.remove_prefix(nul == std::string_view::npos ? rest_.size() : nul + 1);
    return f;
  }

  // One byte; 0 once the input is used up.
  uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }

  std::string_view rest() {
    const auto r = rest_;
    rest_ = {};
    return r;
  }

  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// What a scripted peer does at one read.
struct Step {
  enum Kind { Bytes, Silence, Failure } kind;
  std::string data;
};

// A script: a control byte below 0xF0 is followed by a chunk of that many bytes (fewer at the
// end of the input); 0xF0 to 0xF7 is a silent read, 0xF8 to 0xFF a failed one.
inline std::vector<Step> script(std::string_view text) {
  std::vector<Step> steps;
  while (!text.empty()) {
    const auto c = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    if (c >= 0xF8) {
      steps.push_back({Step::Failure, {}});
    } else if (c >= 0xF0) {
      steps.push_back({Step::Silence, {}});
    } else {
      const auto chunk = text.substr(0, c);
      text.remove_prefix(chunk.size());
      steps.push_back({Step::Bytes, std::string(chunk)});
    }
  }
  return steps;
}

}  // namespace fuzz
