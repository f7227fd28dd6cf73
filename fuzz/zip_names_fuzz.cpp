// Entry names of a firmware archive, as whoever made the file wrote them: a name that is kept must
// stay inside the folder it is unpacked into. Input: the entry name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "firmware_archive.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const auto path = printer_utility::firmware::safeRelativePath(name);
  if (!path) return 0;
  FUZZ_CHECK(path->is_relative() && !path->has_root_name() && !path->has_root_directory());
  for (const auto& part : *path) {
    FUZZ_CHECK(part != ".." && part != "." && !part.empty());
    FUZZ_CHECK(part.string().find(':') == std::string::npos);  // no drive further in (Windows)
  }
  return 0;
}
