// windows.h first: the trust headers build on it.
#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>

#include "../win32_text.h"
#include "platform/code_signature.h"

namespace platform {
namespace {

CodeSignatureResult failure(std::string message, std::string signer = {}) {
  CodeSignatureResult r;
  r.message = std::move(message);
  r.signer = std::move(signer);
  return r;
}

// Closes the verification state on every path out.
class TrustState {
 public:
  TrustState(WINTRUST_DATA& data, GUID& action) : data_(data), action_(action) {}
  ~TrustState() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
  }
  TrustState(const TrustState&) = delete;
  TrustState& operator=(const TrustState&) = delete;

 private:
  WINTRUST_DATA& data_;
  GUID& action_;
};

}  // namespace

std::string detached_signature_suffix() { return {}; }

CodeSignatureResult verify_code_signature(const std::filesystem::path& program,
                                          const CodeSignaturePolicy& policy) {
  if (policy.publisher.empty()) return failure("Nenhum editor de código configurado.");
  const std::wstring path = program.wstring();

  WINTRUST_FILE_INFO file_info{};
  file_info.cbStruct = sizeof file_info;
  file_info.pcwszFilePath = path.c_str();

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

  const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  TrustState state(data, action);
  switch (status) {
    case ERROR_SUCCESS:
      break;
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN:
      return failure("O arquivo não está assinado: " + program.string());
    case TRUST_E_SUBJECT_NOT_TRUSTED:
    case CRYPT_E_SECURITY_SETTINGS:
      return failure("A assinatura do arquivo não é confiável: " + program.string());
    default:
      return failure("Assinatura inválida (código " + std::to_string(status) +
                     "): " + program.string());
  }

  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
  CRYPT_PROVIDER_SGNR* signer =
      provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
  CRYPT_PROVIDER_CERT* cert = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
  if (!cert || !cert->pCert) return failure("Assinatura sem signatário.");

  wchar_t name[512] = {};
  CertGetNameStringW(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name,
                     static_cast<DWORD>(std::size(name)));
  const std::string signer_name = win32::wide_to_utf8(name);
  if (std::wstring(name) != win32::utf8_to_wide(policy.publisher)) {
    return failure("Assinado por " + signer_name + ", e não por " + policy.publisher + ".",
                   signer_name);
  }
  CodeSignatureResult ok;
  ok.valid = true;
  ok.signer = signer_name;
  return ok;
}

}  // namespace platform
