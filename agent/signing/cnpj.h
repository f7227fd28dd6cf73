// CNPJ of the invoice's issuer against the CNPJ of the signing certificate.
#pragma once

#include <openssl/x509.h>

#include <string>
#include <string_view>

namespace tavrino::signing {

std::string digits_of(std::string_view text);

// Both check digits of a 14-digit CNPJ, modulus 11 with weights 2..9 from the right.
bool cnpj_check_digits_valid(std::string_view cnpj14);

// The certificate's CNPJ: the subjectAltName otherName 2.16.76.1.3.3 of ICP-Brasil certificates,
// else the digits after ":" in the common name ("EMPRESA LTDA:12345678000195"); empty when neither.
std::string certificate_cnpj(X509* cert);

// Throws SigningError when both are 14-digit CNPJs and the issuer's check digits are wrong or the
// company roots (first eight digits) differ. Anything else is not checked.
void check_issuer(std::string_view issuer_id, std::string_view certificate_id);

}  // namespace tavrino::signing
