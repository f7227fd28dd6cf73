#include "cnpj.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <memory>

#include "signing_error.h"

namespace tavrino::signing {
namespace {

int check_digit(std::string_view digits) {
  int sum = 0;
  int weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  return rest < 2 ? 0 : 11 - rest;
}

std::string asn1_type_text(const ASN1_TYPE* value) {
  if (!value) return {};
  switch (value->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_T61STRING:
    case V_ASN1_VISIBLESTRING: {
      const ASN1_STRING* s = value->value.asn1_string;
      return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                         static_cast<size_t>(ASN1_STRING_length(s)));
    }
    default:
      return {};
  }
}

}  // namespace

std::string digits_of(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

bool cnpj_check_digits_valid(std::string_view cnpj) {
  if (cnpj.size() != 14 || digits_of(cnpj).size() != 14) return false;
  return check_digit(cnpj.substr(0, 12)) == cnpj[12] - '0' &&
         check_digit(cnpj.substr(0, 13)) == cnpj[13] - '0';
}

std::string certificate_cnpj(X509* cert) {
  using Names = std::unique_ptr<GENERAL_NAMES, decltype(&GENERAL_NAMES_free)>;
  Names names(
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr)),
      GENERAL_NAMES_free);
  if (names) {
    std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> oid(OBJ_txt2obj("2.16.76.1.3.3", 1),
                                                                  ASN1_OBJECT_free);
    for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
      const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
      if (name->type != GEN_OTHERNAME) continue;
      if (OBJ_cmp(name->d.otherName->type_id, oid.get()) != 0) continue;
      const auto digits = digits_of(asn1_type_text(name->d.otherName->value));
      if (!digits.empty()) return digits;
    }
  }
  X509_NAME* subject = X509_get_subject_name(cert);
  const int idx = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (idx < 0) return {};
  const ASN1_STRING* cn = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, idx));
  unsigned char* utf8 = nullptr;
  const int len = ASN1_STRING_to_UTF8(&utf8, cn);
  if (len < 0) return {};
  const std::string text(reinterpret_cast<char*>(utf8), static_cast<size_t>(len));
  OPENSSL_free(utf8);
  const auto colon = text.rfind(':');
  return colon == std::string::npos ? std::string() : digits_of(text.substr(colon + 1));
}

void check_issuer(std::string_view issuer_id, std::string_view certificate_id) {
  const auto issuer = digits_of(issuer_id);
  const auto cert = digits_of(certificate_id);
  if (issuer.size() != 14 || cert.size() != 14) return;
  if (!cnpj_check_digits_valid(issuer))
    throw SigningError("Erro CNPJ Documento: CNPJ " + issuer + " inválido (dígito verificador)");
  if (issuer.compare(0, 8, cert, 0, 8) != 0)
    throw SigningError("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

}  // namespace tavrino::signing
