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

// Throws SigningError with a message for the caller. qr_version: layout of the NFC-e QR code.
SignedInvoice sign_loaded_invoice(NfeDocument document, const certificate::SigningKey& key,
                                  const NfceUrlTable& urls, const std::string& csc,
                                  const std::string& csc_id,
                                  QrCodeVersion qr_version = QrCodeVersion::v2);
SignedInvoice sign_invoice(std::string_view xml, const certificate::SigningKey& key,
                           const NfceUrlTable& urls, const std::string& csc,
                           const std::string& csc_id, QrCodeVersion qr_version = QrCodeVersion::v2);

}  // namespace tavrino::signing
