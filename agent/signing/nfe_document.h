// An NF-e or NFC-e of layout 4.00, loaded and regenerated the way the invoice component writes it:
// no whitespace between elements, no accents in text, no old signature or supplementary block.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace tavrino::signing {

inline constexpr const char* kNfeNamespace = "http://www.portalfiscal.inf.br/nfe";
inline constexpr const char* kDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";

struct XmlDocDeleter {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocDeleter>;

struct NfeDocument {
  XmlDocPtr doc;  // root NFe
  xmlNode* nfe = nullptr;
  xmlNode* inf_nfe = nullptr;
  std::string id;  // "NFe" and the 44-digit access key
  int model = 0;   // 55 or 65
  std::string c_uf, tp_amb, tp_emis, dh_emi, v_nf;
  std::string issuer_id;  // emit/CNPJ, else emit/CPF

  std::string access_key() const { return id.substr(3); }
};

// Text with accented letters replaced by their plain forms ("ação" -> "acao").
std::string remove_accents(std::string_view utf8);

// Parses and regenerates; throws SigningError naming what is wrong when the bytes are not an
// NF-e or NFC-e of layout 4.00. A document inside nfeProc is taken out of it.
NfeDocument load_nfe(std::string_view bytes);

// The document as UTF-8 bytes with its XML declaration.
std::string serialize(const NfeDocument& document);

// Children of an element by local name in the NF-e namespace.
xmlNode* child_element(xmlNode* parent, const char* name, const char* ns = kNfeNamespace);
std::string node_text(xmlNode* node);

}  // namespace tavrino::signing
