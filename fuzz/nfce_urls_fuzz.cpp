// The NFC-e address table nfce_urls.csv, which a shop may edit in the install folder. Input: the
// file's bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "nfce_qrcode.h"
#include "signing_error.h"

namespace signing = tavrino::signing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto table = signing::NfceUrlTable::parse(text);
    for (const char* uf : {"SP", "PR", "RS", "MG"}) {
      for (const char* env : {"1", "2"}) (void)table.find(uf, env);
    }
  } catch (const signing::SigningError&) {
  }
  return 0;
}
