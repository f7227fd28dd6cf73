// The issuer check of "assina_A3": the invoice's CNPJ against the certificate's, and the CNPJ
// read from a certificate (subjectAltName otherName, else the common name). Input: issuer id NUL
// certificate id NUL a DER certificate.
#include <openssl/x509.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "cnpj.h"
#include "fuzz_input.h"
#include "signing_error.h"

namespace signing = tavrino::signing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const auto issuer = in.field();
  const auto certificate_id = in.field();
  const auto der = in.rest();

  if (signing::cnpj_check_digits_valid(issuer)) FUZZ_CHECK(signing::digits_of(issuer) == issuer);
  try {
    signing::check_issuer(issuer, certificate_id);
  } catch (const signing::SigningError&) {
  }

  auto p = reinterpret_cast<const unsigned char*>(der.data());
  std::unique_ptr<X509, decltype(&X509_free)> cert(
      d2i_X509(nullptr, &p, static_cast<long>(der.size())), X509_free);
  if (cert) {
    const auto cnpj = signing::certificate_cnpj(cert.get());
    FUZZ_CHECK(signing::digits_of(cnpj) == cnpj);
  }
  return 0;
}
