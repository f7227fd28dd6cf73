// The enveloped XML signature of an NF-e: Canonical XML 1.0, RSA-SHA1, one reference to infNFe
// (enveloped-signature and C14N transforms, SHA-1), the signer's certificate in KeyInfo.
//
// xmlsec1 builds the signature elements and computes the reference digest; SignedInfo is then
// canonicalized with libxml2 and signed with EVP_DigestSign, so software keys and token keys
// (which xmlsec1 on OpenSSL 3 takes for public keys) go down the same path.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

#include "nfe_document.h"

namespace tavrino::signing {

// Makes libxml2 and xmlsec1 ready; safe to call from several threads, does the work once.
void init_xml_security();

// Appends the Signature as the last child of NFe. Returns the DigestValue text.
std::string sign_nfe(NfeDocument& document, EVP_PKEY* key, X509* cert);

// Canonical XML 1.0 (without comments) of the subtree at node.
std::string canonicalize_subtree(xmlDoc* doc, xmlNode* node);

}  // namespace tavrino::signing
