// pem.h first: cms.h declares its PEM readers with pem.h's macros.
#include <openssl/pem.h>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/code_signature.h"

namespace platform {
namespace {

struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct CmsFree {
  void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};
struct StoreFree {
  void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct SignersFree {
  void operator()(STACK_OF(X509) * s) const { sk_X509_free(s); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

std::string openssl_errors() {
  std::string text;
  while (const unsigned long e = ERR_get_error()) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    if (!text.empty()) text += "; ";
    text += buf;
  }
  return text;
}

CodeSignatureResult failure(std::string message, std::string signer = {}) {
  ERR_clear_error();
  CodeSignatureResult r;
  r.message = std::move(message);
  r.signer = std::move(signer);
  return r;
}

std::string common_name(X509* cert) {
  X509_NAME* subject = X509_get_subject_name(cert);
  const int i = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (i < 0) return {};
  ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, i));
  unsigned char* utf8 = nullptr;
  const int n = ASN1_STRING_to_UTF8(&utf8, data);
  if (n < 0) return {};
  std::string name(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(n));
  OPENSSL_free(utf8);
  return name;
}

std::unique_ptr<CMS_ContentInfo, CmsFree> read_signature(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  BioPtr der(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
  std::unique_ptr<CMS_ContentInfo, CmsFree> cms(d2i_CMS_bio(der.get(), nullptr));
  if (!cms) {
    BioPtr pem(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    cms.reset(PEM_read_bio_CMS(pem.get(), nullptr, nullptr, nullptr));
  }
  return cms;
}

}  // namespace

std::string detached_signature_suffix() { return ".p7s"; }

CodeSignatureResult verify_code_signature(const std::filesystem::path& program,
                                          const CodeSignaturePolicy& policy) {
  ERR_clear_error();
  if (policy.publisher.empty()) return failure("Nenhum editor de código configurado.");

  std::filesystem::path signature_path = program;
  signature_path += detached_signature_suffix();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(program, ec)) {
    return failure("Arquivo não encontrado: " + program.string());
  }
  if (!std::filesystem::is_regular_file(signature_path, ec)) {
    return failure("Assinatura não encontrada: " + signature_path.string());
  }
  auto cms = read_signature(signature_path);
  if (!cms) return failure("Assinatura ilegível: " + signature_path.string());

  std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
  if (!store || X509_STORE_set_default_paths(store.get()) != 1) {
    return failure("Repositório de certificados indisponível: " + openssl_errors());
  }
  if (!policy.extra_ca_file.empty() &&
      X509_STORE_load_file(store.get(), policy.extra_ca_file.c_str()) != 1) {
    return failure("Arquivo de autoridades ilegível: " + policy.extra_ca_file);
  }
  // CMS_verify would apply the S/MIME purpose and refuse a code-signing-only certificate; the
  // chain is checked for any purpose and the code-signing usage is required below.
  X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);

  BioPtr content(BIO_new_file(program.string().c_str(), "rb"));
  if (!content) return failure("Arquivo ilegível: " + program.string());
  if (CMS_verify(cms.get(), nullptr, store.get(), content.get(), nullptr, CMS_BINARY) != 1) {
    return failure("Assinatura inválida: " + openssl_errors());
  }

  std::unique_ptr<STACK_OF(X509), SignersFree> signers(CMS_get0_signers(cms.get()));
  const int count = signers ? sk_X509_num(signers.get()) : 0;
  if (count == 0) return failure("Assinatura sem signatário.");
  std::string signer;
  for (int i = 0; i < count; ++i) {
    X509* cert = sk_X509_value(signers.get(), i);
    const std::string name = common_name(cert);
    if (signer.empty()) signer = name;
    const uint32_t flags = X509_get_extension_flags(cert);
    if (!(flags & EXFLAG_XKUSAGE) || !(X509_get_extended_key_usage(cert) & XKU_CODE_SIGN)) {
      return failure("O certificado de " + name + " não é de assinatura de código.", name);
    }
    if ((flags & EXFLAG_KUSAGE) && !(X509_get_key_usage(cert) & KU_DIGITAL_SIGNATURE)) {
      return failure("O certificado de " + name + " não permite assinatura digital.", name);
    }
    if (name != policy.publisher) {
      return failure("Assinado por " + name + ", e não por " + policy.publisher + ".", name);
    }
  }
  CodeSignatureResult ok;
  ok.valid = true;
  ok.signer = signer;
  return ok;
}

}  // namespace platform
