// The receipt markup translator: the markup of "imprimir" into printer bytes of both families.
// Input: the markup as the request's third value carries it (UTF-8).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "receipt/receipt_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view markup(reinterpret_cast<const char*>(data), size);
  (void)tavrino::markup_items(markup);
  for (auto family : {tavrino::PrinterFamily::EscPos, tavrino::PrinterFamily::Vortek}) {
    const auto job = tavrino::receipt_job(family, markup);
    FUZZ_CHECK(job.compare(0, 2, "\x1B\x40") == 0);  // every job starts by resetting the printer
  }
  return 0;
}
