// NFC-e supplementary block: the QR-code text (version 2.00, or 3.00 where the shop asks for it)
// and the consultation address of the document's state and environment.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "nfe_document.h"

namespace tavrino::signing {

struct NfceAddresses {
  std::string qr_code;  // base of the QR-code text, before "?p="
  std::string url_chave;
};

// Addresses by state abbreviation and environment ("SP", "1").
class NfceUrlTable {
 public:
  // Lines "UF;tpAmb;QR-code address;consultation address"; "#" starts a comment. Throws
  // SigningError naming the line when one is malformed.
  static NfceUrlTable parse(std::string_view text);
  static NfceUrlTable load(const std::filesystem::path& file);
  // The editable copy in the install folder, else the one beside the program.
  static NfceUrlTable load_default();

  const NfceAddresses* find(const std::string& uf, const std::string& tp_amb) const;
  size_t size() const { return entries_.size(); }

 private:
  std::map<std::pair<std::string, std::string>, NfceAddresses> entries_;
};

// State abbreviation of an IBGE state code ("35" -> "SP"); empty when unknown.
std::string uf_of_code(std::string_view c_uf);

// Upper-case hex SHA-1 of the text.
std::string sha1_hex_upper(std::string_view text);

// Layout of the QR-code text: 2.00, or 3.00 of technical note 2025.001.
enum class QrCodeVersion { v2 = 2, v3 = 3 };

// Whether the QR-code text of this layout and emission type is computed with the CSC.
bool qr_code_uses_csc(QrCodeVersion version, const std::string& tp_emis);

// QR-code text, version 2.00. Online: URL?p=chNFe|2|tpAmb|cIdToken|HASH; offline (tpEmis 9):
// URL?p=chNFe|2|tpAmb|day|vNF|hex(DigestValue)|cIdToken|HASH; HASH = SHA-1 of the parameters
// followed by the CSC. cIdToken goes without leading zeros.
// Version 3.00 online: URL?p=chNFe|3|tpAmb, no CSC. Version 3.00 offline signs its parameters with
// the certificate, in a layout we have no exact definition of; tpEmis 9 therefore keeps the 2.00
// offline form, which the authorities still accept. Throws SigningError for another version.
struct QrCodeInput {
  std::string base_url;
  std::string access_key;
  std::string tp_amb;
  std::string tp_emis;
  std::string dh_emi;
  std::string v_nf;
  std::string digest_value;
  std::string csc;
  std::string csc_id;
  QrCodeVersion version = QrCodeVersion::v2;
};
std::string nfce_qr_code(const QrCodeInput& in);

// Adds infNFeSupl (qrCode, urlChave) after infNFe, before the Signature. Throws SigningError when
// the CSC is missing where the QR code needs it, or the state has no addresses.
void add_nfce_supplement(NfeDocument& document, const NfceUrlTable& table,
                         const std::string& digest_value, const std::string& csc,
                         const std::string& csc_id, QrCodeVersion version = QrCodeVersion::v2);

}  // namespace tavrino::signing
