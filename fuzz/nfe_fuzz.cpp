// The NF-e loader: an invoice as "assina_A3" receives it. Input: the XML bytes. A document the
// loader accepts, regenerated and loaded again, is the same invoice.
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "nfe_document.h"
#include "signing_error.h"

namespace signing = tavrino::signing;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlInitParser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  signing::NfeDocument doc;
  try {
    doc = signing::load_nfe(bytes);
  } catch (const signing::SigningError&) {
    return 0;
  }
  const auto xml = signing::serialize(doc);
  try {
    const auto again = signing::load_nfe(xml);
    FUZZ_CHECK(again.id == doc.id && again.model == doc.model && again.c_uf == doc.c_uf &&
               again.tp_amb == doc.tp_amb && again.issuer_id == doc.issuer_id &&
               again.v_nf == doc.v_nf);
    FUZZ_CHECK(signing::serialize(again) == xml);
  } catch (const signing::SigningError& e) {
    std::fprintf(stderr, "regenerated invoice refused: %s\n", e.what());
    FUZZ_CHECK(false);
  }
  return 0;
}
