#include "invoice_signer.h"

#include "cnpj.h"
#include "xml_signer.h"

namespace tavrino::signing {

SignedInvoice sign_invoice(std::string_view xml, const certificate::SigningKey& key,
                           const NfceUrlTable& urls, const std::string& csc,
                           const std::string& csc_id, QrCodeVersion qr_version) {
  init_xml_security();
  return sign_loaded_invoice(load_nfe(xml), key, urls, csc, csc_id, qr_version);
}

SignedInvoice sign_loaded_invoice(NfeDocument document, const certificate::SigningKey& key,
                                  const NfceUrlTable& urls, const std::string& csc,
                                  const std::string& csc_id, QrCodeVersion qr_version) {
  init_xml_security();
  check_issuer(document.issuer_id, certificate_cnpj(key.certificate()));
  const std::string digest = sign_nfe(document, key.private_key(), key.certificate());
  if (document.model == 65) add_nfce_supplement(document, urls, digest, csc, csc_id, qr_version);
  return {serialize(document), document.model, document.access_key()};
}

}  // namespace tavrino::signing
