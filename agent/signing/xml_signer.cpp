#include "xml_signer.h"

#include <libxml/c14n.h>
#include <libxml/xmlIO.h>
#include <openssl/err.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <memory>
#include <mutex>

#include "../certificate/base64.h"
#include "signing_error.h"

namespace tavrino::signing {
namespace {

int visible_in_subtree(void* root, xmlNode* node, xmlNode* parent) {
  const xmlNode* n =
      (node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE) ? parent : node;
  for (; n; n = n->parent) {
    if (n == root) return 1;
  }
  return 0;
}

std::string openssl_error() {
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (!e) return "erro desconhecido";
  char buf[256];
  ERR_error_string_n(e, buf, sizeof buf);
  return buf;
}

struct DSigCtxDeleter {
  void operator()(xmlSecDSigCtx* c) const { xmlSecDSigCtxDestroy(c); }
};
struct RefCtxDeleter {
  void operator()(xmlSecDSigReferenceCtx* c) const { xmlSecDSigReferenceCtxDestroy(c); }
};

void set_text(xmlNode* node, const std::string& text) {
  xmlNodeSetContentLen(node, reinterpret_cast<const xmlChar*>(text.data()),
                       static_cast<int>(text.size()));
}

}  // namespace

void init_xml_security() {
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    xmlInitParser();
    // The authorities refuse signatures with line breaks inside.
    xmlSecSetDefaultLineFeed(BAD_CAST "");
    xmlSecBase64SetDefaultLineSize(0);
    if (xmlSecInit() < 0) {
      failure = "xmlsec1 não pôde ser iniciado";
    } else if (xmlSecCheckVersion() != 1) {
      failure = "versão da biblioteca xmlsec1 incompatível";
    } else if (xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0) {
      failure = "xmlsec1 (OpenSSL) não pôde ser iniciado";
    }
  });
  if (!failure.empty()) throw SigningError(failure);
}

std::string canonicalize_subtree(xmlDoc* doc, xmlNode* node) {
  std::unique_ptr<xmlOutputBuffer, decltype(&xmlOutputBufferClose)> out(
      xmlAllocOutputBuffer(nullptr), xmlOutputBufferClose);
  if (!out ||
      xmlC14NExecute(doc, visible_in_subtree, node, XML_C14N_1_0, nullptr, 0, out.get()) < 0) {
    throw SigningError("Falha na canonicalização do XML");
  }
  return std::string(reinterpret_cast<const char*>(xmlOutputBufferGetContent(out.get())),
                     xmlOutputBufferGetSize(out.get()));
}

namespace {

// Base64 of the SHA-1 of the subtree's Canonical XML: the reference digest it must get (the
// Signature is outside it, so the enveloped-signature transform changes nothing).
std::string infnfe_digest(xmlDoc* doc, xmlNode* inf_nfe) {
  const std::string canonical = canonicalize_subtree(doc, inf_nfe);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int md_len = 0;
  if (EVP_Digest(canonical.data(), canonical.size(), md, &md_len, EVP_sha1(), nullptr) != 1)
    throw SigningError("Falha ao calcular o resumo do documento: " + openssl_error());
  return certificate::base64_encode(std::string(reinterpret_cast<char*>(md), md_len));
}

}  // namespace

std::string sign_nfe(NfeDocument& document, EVP_PKEY* key, X509* cert) {
  init_xml_security();
  xmlDoc* doc = document.doc.get();

  // Signature element with its own default namespace declaration, no prefix.
  xmlNode* signature =
      xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
  if (!signature) throw SigningError("Falha ao criar o elemento Signature");
  xmlAddChild(document.nfe, signature);
  const std::string uri = "#" + document.id;
  xmlNode* reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha1Id, nullptr,
                                                       BAD_CAST uri.c_str(), nullptr);
  xmlNode* key_info = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
  xmlNode* x509_data = key_info ? xmlSecTmplKeyInfoAddX509Data(key_info) : nullptr;
  xmlNode* cert_node = x509_data ? xmlSecTmplX509DataAddCertificate(x509_data) : nullptr;
  if (!reference || !cert_node ||
      !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId) ||
      !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformInclC14NId)) {
    throw SigningError("Falha ao montar o modelo da assinatura");
  }

  // Reference digest through xmlsec1's own transform chain.
  std::unique_ptr<xmlSecDSigCtx, DSigCtxDeleter> dsig(xmlSecDSigCtxCreate(nullptr));
  if (!dsig) throw SigningError("Falha ao criar o contexto de assinatura");
  dsig->operation = xmlSecTransformOperationSign;
  std::unique_ptr<xmlSecDSigReferenceCtx, RefCtxDeleter> ref_ctx(
      xmlSecDSigReferenceCtxCreate(dsig.get(), xmlSecDSigReferenceOriginSignedInfo));
  if (!ref_ctx || xmlSecDSigReferenceCtxProcessNode(ref_ctx.get(), reference) < 0 ||
      ref_ctx->status != xmlSecDSigStatusSucceeded) {
    throw SigningError("Falha ao calcular o resumo (DigestValue) do documento");
  }
  xmlNode* digest_node = xmlSecFindChild(reference, xmlSecNodeDigestValue, xmlSecDSigNs);
  const std::string digest_value = digest_node ? node_text(digest_node) : "";
  // Whatever the reference resolved to, what gets signed is the digest of infNFe itself.
  if (digest_value != infnfe_digest(doc, document.inf_nfe))
    throw SigningError("A referência da assinatura não corresponde ao elemento infNFe");

  // SignedInfo, canonicalized, signed with the key wherever it lives.
  xmlNode* signed_info = xmlSecFindChild(signature, xmlSecNodeSignedInfo, xmlSecDSigNs);
  const std::string canonical = canonicalize_subtree(doc, signed_info);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  size_t sig_len = 0;
  if (!md || EVP_DigestSignInit(md.get(), nullptr, EVP_sha1(), nullptr, key) != 1 ||
      EVP_DigestSign(md.get(), nullptr, &sig_len,
                     reinterpret_cast<const unsigned char*>(canonical.data()),
                     canonical.size()) != 1) {
    throw SigningError("Falha ao assinar o documento: " + openssl_error());
  }
  std::string sig(sig_len, '\0');
  if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(sig.data()), &sig_len,
                     reinterpret_cast<const unsigned char*>(canonical.data()),
                     canonical.size()) != 1) {
    throw SigningError("Falha ao assinar o documento: " + openssl_error());
  }
  sig.resize(sig_len);
  xmlNode* value_node = xmlSecFindChild(signature, xmlSecNodeSignatureValue, xmlSecDSigNs);
  set_text(value_node, certificate::base64_encode(sig));

  unsigned char* der = nullptr;
  const int der_len = i2d_X509(cert, &der);
  if (der_len <= 0) throw SigningError("Falha ao ler o certificado: " + openssl_error());
  set_text(cert_node,
           certificate::base64_encode(std::string(reinterpret_cast<char*>(der), der_len)));
  OPENSSL_free(der);
  return digest_value;
}

}  // namespace tavrino::signing
