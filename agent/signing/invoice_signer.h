// Signing one NF-e or NFC-e: load and regenerate, check the issuer against the certificate, sign,
// and for model 65 add the QR-code block.
#pragma once

#include <string>
#include <string_view>

#include "../certificate/certificate_store.h"
#include "nfce_qrcode.h"

namespace tavrino::signing {

struct SignedInvoice {
  std::string xml;  // final document, UTF-8 with its declaration
  int model = 0;
  std::string access_key;
};

// Throws SigningError with a message for the caller.
SignedInvoice sign_loaded_invoice(NfeDocument document, const certificate::SigningKey& key,
                                  const NfceUrlTable& urls, const std::string& csc,
                                  const std::string& csc_id);
SignedInvoice sign_invoice(std::string_view xml, const certificate::SigningKey& key,
                           const NfceUrlTable& urls, const std::string& csc,
                           const std::string& csc_id);

}  // namespace tavrino::signing
