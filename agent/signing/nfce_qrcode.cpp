#include "nfce_qrcode.h"

#include <openssl/sha.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/install_dir.h"
#include "signing_error.h"

namespace tavrino::signing {
namespace {

std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const auto pos = s.find(sep, start);
    out.push_back(trim(s.substr(start, pos == std::string_view::npos ? pos : pos - start)));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return out;
}

std::string hex_lower(std::string_view bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string without_leading_zeros(const std::string& s) {
  const auto first = s.find_first_not_of('0');
  return first == std::string::npos ? (s.empty() ? s : "0") : s.substr(first);
}

}  // namespace

NfceUrlTable NfceUrlTable::parse(std::string_view text) {
  NfceUrlTable table;
  int number = 0;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    const auto f = split(t, ';');
    if (f.size() != 4 || f[0].size() != 2 || (f[1] != "1" && f[1] != "2") || f[2].empty() ||
        f[3].empty()) {
      throw SigningError("Tabela de endereços da NFC-e: linha " + std::to_string(number) +
                         " inválida");
    }
    table.entries_[{f[0], f[1]}] = NfceAddresses{f[2], f[3]};
  }
  return table;
}

NfceUrlTable NfceUrlTable::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SigningError("Tabela de endereços da NFC-e não encontrada: " + file.string());
  std::ostringstream content;
  content << in.rdbuf();
  return parse(content.str());
}

NfceUrlTable NfceUrlTable::load_default() {
  const auto local = platform::install_folder() / "nfce_urls.csv";
  std::error_code ec;
  if (std::filesystem::exists(local, ec)) return load(local);
  return load(platform::executable_folder() / "nfce_urls.csv");
}

const NfceAddresses* NfceUrlTable::find(const std::string& uf, const std::string& tp_amb) const {
  const auto it = entries_.find({uf, tp_amb});
  return it == entries_.end() ? nullptr : &it->second;
}

std::string uf_of_code(std::string_view c_uf) {
  static const std::map<std::string_view, std::string_view> kStates = {
      {"11", "RO"}, {"12", "AC"}, {"13", "AM"}, {"14", "RR"}, {"15", "PA"}, {"16", "AP"},
      {"17", "TO"}, {"21", "MA"}, {"22", "PI"}, {"23", "CE"}, {"24", "RN"}, {"25", "PB"},
      {"26", "PE"}, {"27", "AL"}, {"28", "SE"}, {"29", "BA"}, {"31", "MG"}, {"32", "ES"},
      {"33", "RJ"}, {"35", "SP"}, {"41", "PR"}, {"42", "SC"}, {"43", "RS"}, {"50", "MS"},
      {"51", "MT"}, {"52", "GO"}, {"53", "DF"}};
  const auto it = kStates.find(c_uf);
  return it == kStates.end() ? std::string() : std::string(it->second);
}

std::string sha1_hex_upper(std::string_view text) {
  unsigned char md[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), md);
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : md) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

bool qr_code_uses_csc(QrCodeVersion version, const std::string& tp_emis) {
  return version != QrCodeVersion::v3 || tp_emis == "9";
}

std::string nfce_qr_code(const QrCodeInput& in) {
  if (in.version != QrCodeVersion::v2 && in.version != QrCodeVersion::v3) {
    throw SigningError("Versão do QR Code da NFC-e não suportada: " +
                       std::to_string(static_cast<int>(in.version)) + " (use 2 ou 3)");
  }
  if (!qr_code_uses_csc(in.version, in.tp_emis))
    return in.base_url + "?p=" + in.access_key + "|3|" + in.tp_amb;
  // Version 2.00, and the contingency form under 3.00 (see the header).
  const std::string id_token = without_leading_zeros(in.csc_id);
  std::string params = in.access_key + "|2|" + in.tp_amb + "|";
  if (in.tp_emis == "9") {
    // Day of issue: characters 9-10 of "AAAA-MM-DDThh:mm:ssTZD".
    const std::string day = in.dh_emi.size() >= 10 ? in.dh_emi.substr(8, 2) : "";
    params += day + "|" + in.v_nf + "|" + hex_lower(in.digest_value) + "|";
  }
  params += id_token;
  return in.base_url + "?p=" + params + "|" + sha1_hex_upper(params + in.csc);
}

void add_nfce_supplement(NfeDocument& document, const NfceUrlTable& table,
                         const std::string& digest_value, const std::string& csc,
                         const std::string& csc_id, QrCodeVersion version) {
  // Under 3.00 only a contingency document needs them; a shop online there may have none.
  if (qr_code_uses_csc(version, document.tp_emis) && (csc.empty() || csc_id.empty())) {
    throw SigningError(
        std::string("O CSC e o Identificador do CSC são obrigatórios para assinar uma NFC-e") +
        (version == QrCodeVersion::v3 ? " emitida em contingência (tpEmis 9)" : ""));
  }
  const std::string uf = uf_of_code(document.c_uf);
  const NfceAddresses* addresses = table.find(uf, document.tp_amb);
  if (!addresses) {
    throw SigningError("Endereço do QR Code da NFC-e não cadastrado para a UF " +
                       (uf.empty() ? document.c_uf : uf) + ", ambiente " + document.tp_amb);
  }
  const std::string qr =
      nfce_qr_code({addresses->qr_code, document.access_key(), document.tp_amb, document.tp_emis,
                    document.dh_emi, document.v_nf, digest_value, csc, csc_id, version});
  xmlNode* supl = xmlNewNode(document.inf_nfe->ns, BAD_CAST "infNFeSupl");
  xmlNewTextChild(supl, document.inf_nfe->ns, BAD_CAST "qrCode", BAD_CAST qr.c_str());
  xmlNewTextChild(supl, document.inf_nfe->ns, BAD_CAST "urlChave",
                  BAD_CAST addresses->url_chave.c_str());
  xmlAddNextSibling(document.inf_nfe, supl);
}

}  // namespace tavrino::signing
