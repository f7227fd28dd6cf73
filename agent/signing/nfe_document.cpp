#include "nfe_document.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <vector>

#include "signing_error.h"

namespace tavrino::signing {
namespace {

bool in_ns(const xmlNode* node, const char* ns) {
  return node->ns && node->ns->href &&
         std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0;
}

bool is_element(const xmlNode* node, const char* name, const char* ns = kNfeNamespace) {
  return node && node->type == XML_ELEMENT_NODE &&
         std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0 && in_ns(node, ns);
}

[[noreturn]] void refuse(const std::string& why) {
  throw SigningError("O arquivo não é uma NF-e ou NFC-e de layout 4.00: " + why);
}

// Latin letters with diacritics (U+00C0 to U+00FF) and the ordinal indicators.
char plain_letter(char32_t cp) {
  static const char* const kTable =
      "AAAAAAACEEEEIIII"   // C0-CF
      "DNOOOOOxOUUUUYTs"   // D0-DF
      "aaaaaaaceeeeiiii"   // E0-EF
      "dnooooo/ouuuuyty";  // F0-FF
  if (cp == 0xAA) return 'a';
  if (cp == 0xBA) return 'o';
  if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7 && cp != 0xC6 && cp != 0xE6 &&
      cp != 0xDE && cp != 0xFE && cp != 0xDF)
    return kTable[cp - 0xC0];
  return 0;
}

bool is_blank(const xmlChar* text) {
  for (; text && *text; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  }
  return true;
}

bool has_element_child(const xmlNode* node) {
  for (const xmlNode* c = node->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) return true;
  }
  return false;
}

void set_plain(xmlNode* node) {
  if (!node->content) return;
  const std::string plain = remove_accents(reinterpret_cast<const char*>(node->content));
  xmlNodeSetContentLen(node, reinterpret_cast<const xmlChar*>(plain.data()),
                       static_cast<int>(plain.size()));
}

// Whitespace between elements goes, as do comments, processing instructions, an old signature
// and an old supplementary block; text and attribute values lose their accents.
void regenerate(xmlNode* element) {
  for (xmlAttr* a = element->properties; a; a = a->next) {
    for (xmlNode* t = a->children; t; t = t->next) {
      if (t->type == XML_TEXT_NODE) set_plain(t);
    }
  }
  const bool mixed = has_element_child(element);
  std::vector<xmlNode*> drop;
  for (xmlNode* c = element->children; c; c = c->next) {
    switch (c->type) {
      case XML_ELEMENT_NODE:
        // No NF-e element is outside a namespace, and under the default namespace the copy
        // declares such an element would be written back as an NF-e element it never was.
        if (!c->ns)
          refuse("elemento " + std::string(reinterpret_cast<const char*>(c->name)) +
                 " sem namespace");
        if (is_element(c, "Signature", kDsigNamespace) || is_element(c, "infNFeSupl"))
          drop.push_back(c);
        else
          regenerate(c);
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (mixed && is_blank(c->content))
          drop.push_back(c);
        else
          set_plain(c);
        break;
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        drop.push_back(c);
        break;
      default:
        break;
    }
  }
  for (xmlNode* c : drop) {
    xmlUnlinkNode(c);
    xmlFreeNode(c);
  }
}

bool is_access_key_id(const std::string& id) {
  if (id.size() != 47 || id.compare(0, 3, "NFe") != 0) return false;
  for (size_t i = 3; i < id.size(); ++i) {
    if (id[i] < '0' || id[i] > '9') return false;
  }
  return true;
}

std::string text_at(xmlNode* parent, std::initializer_list<const char*> path) {
  xmlNode* n = parent;
  for (const char* name : path) {
    n = n ? child_element(n, name) : nullptr;
  }
  return n ? node_text(n) : std::string();
}

// Every element of the subtree at node, the node included, in document order.
template <typename Visit>
void each_element(xmlNode* node, const Visit& visit) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    visit(node);
    each_element(node->children, visit);
  }
}

// The reference "#Id" must reach infNFe and nothing else: a second infNFe, or another element
// carrying the same value in an attribute (xml:id, or any the parser or a verifier may take for
// an ID), would let the signature cover something other than the invoice.
void refuse_ambiguous_reference(const NfeDocument& d) {
  int inf_nfe_count = 0;
  bool id_elsewhere = false;
  each_element(xmlDocGetRootElement(d.doc.get()), [&](xmlNode* e) {
    if (std::strcmp(reinterpret_cast<const char*>(e->name), "infNFe") == 0) ++inf_nfe_count;
    if (e == d.inf_nfe) return;
    for (xmlAttr* a = e->properties; a; a = a->next) {
      if (node_text(reinterpret_cast<xmlNode*>(a)) == d.id) id_elsewhere = true;
    }
  });
  if (inf_nfe_count > 1) refuse("mais de um elemento infNFe");
  if (id_elsewhere) refuse("o Id \"" + d.id + "\" aparece também em outro elemento");
}

}  // namespace

xmlNode* child_element(xmlNode* parent, const char* name, const char* ns) {
  for (xmlNode* c = parent ? parent->children : nullptr; c; c = c->next) {
    if (is_element(c, name, ns)) return c;
  }
  return nullptr;
}

std::string node_text(xmlNode* node) {
  xmlChar* s = xmlNodeGetContent(node);
  std::string out = s ? reinterpret_cast<const char*>(s) : "";
  xmlFree(s);
  return out;
}

std::string remove_accents(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    if (b0 == 0xC2 || b0 == 0xC3) {
      if (i + 1 < in.size()) {
        const char32_t cp = (static_cast<char32_t>(b0 & 0x1F) << 6) |
                            (static_cast<unsigned char>(in[i + 1]) & 0x3F);
        if (const char plain = plain_letter(cp)) {
          out += plain;
          i += 2;
          continue;
        }
      }
    }
    out += in[i];
    ++i;
  }
  return out;
}

NfeDocument load_nfe(std::string_view bytes) {
  // No network, no external entities; large text nodes are fine in invoices.
  XmlDocPtr parsed(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "nfe.xml", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!parsed) refuse("XML mal formado");
  if (parsed->intSubset || parsed->extSubset) refuse("declaração DOCTYPE não é aceita");

  xmlNode* root = xmlDocGetRootElement(parsed.get());
  xmlNode* nfe = nullptr;
  if (is_element(root, "NFe")) {
    nfe = root;
  } else if (is_element(root, "nfeProc")) {
    nfe = child_element(root, "NFe");
  }
  if (!nfe) refuse("elemento NFe não encontrado no namespace " + std::string(kNfeNamespace));

  // Copied out into a document of its own; the default namespace is declared on NFe itself so
  // the copy does not invent a prefix for it.
  if (!nfe->nsDef || nfe->nsDef->prefix ||
      std::strcmp(reinterpret_cast<const char*>(nfe->nsDef->href), kNfeNamespace) != 0) {
    xmlNs* own = xmlNewNs(nfe, BAD_CAST kNfeNamespace, nullptr);
    if (own) xmlSetNs(nfe, own);
  }
  NfeDocument d;
  d.doc.reset(xmlNewDoc(BAD_CAST "1.0"));
  xmlNode* copy = xmlDocCopyNode(nfe, d.doc.get(), 1);
  if (!copy) refuse("falha ao copiar o documento");
  xmlDocSetRootElement(d.doc.get(), copy);
  parsed.reset();
  d.nfe = copy;
  regenerate(d.nfe);

  d.inf_nfe = child_element(d.nfe, "infNFe");
  if (!d.inf_nfe) refuse("elemento infNFe ausente");
  xmlChar* versao = xmlGetNoNsProp(d.inf_nfe, BAD_CAST "versao");
  const std::string version = versao ? reinterpret_cast<const char*>(versao) : "";
  xmlFree(versao);
  if (version != "4.00") refuse("versão \"" + version + "\" (esperada 4.00)");
  xmlAttr* id_attr = xmlHasNsProp(d.inf_nfe, BAD_CAST "Id", nullptr);
  d.id = id_attr ? node_text(reinterpret_cast<xmlNode*>(id_attr)) : "";
  if (!is_access_key_id(d.id)) refuse("atributo Id \"" + d.id + "\" inválido");

  const std::string mod = text_at(d.inf_nfe, {"ide", "mod"});
  if (mod != "55" && mod != "65") refuse("modelo \"" + mod + "\" (esperado 55 ou 65)");
  d.model = std::stoi(mod);
  d.c_uf = text_at(d.inf_nfe, {"ide", "cUF"});
  d.tp_amb = text_at(d.inf_nfe, {"ide", "tpAmb"});
  d.tp_emis = text_at(d.inf_nfe, {"ide", "tpEmis"});
  d.dh_emi = text_at(d.inf_nfe, {"ide", "dhEmi"});
  d.v_nf = text_at(d.inf_nfe, {"total", "ICMSTot", "vNF"});
  d.issuer_id = text_at(d.inf_nfe, {"emit", "CNPJ"});
  if (d.issuer_id.empty()) d.issuer_id = text_at(d.inf_nfe, {"emit", "CPF"});

  // The reference "#NFe..." resolves through this ID, and through nothing else.
  refuse_ambiguous_reference(d);
  xmlAddID(nullptr, d.doc.get(), BAD_CAST d.id.c_str(), id_attr);
  if (xmlGetID(d.doc.get(), BAD_CAST d.id.c_str()) != id_attr)
    refuse("o Id \"" + d.id + "\" não identifica o elemento infNFe");
  return d;
}

std::string serialize(const NfeDocument& document) {
  xmlChar* mem = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(document.doc.get(), &mem, &size, "UTF-8");
  if (!mem) throw SigningError("Falha ao gerar o XML do documento");
  std::string out(reinterpret_cast<const char*>(mem), static_cast<size_t>(size));
  xmlFree(mem);
  return out;
}

}  // namespace tavrino::signing
