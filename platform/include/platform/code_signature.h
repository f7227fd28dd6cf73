// Code signature of a downloaded program, checked before it is ever started.
// Windows: Authenticode (WinVerifyTrust) and the signer's name. Elsewhere: a detached CMS signature
// in the file beside the program named like it plus ".p7s", verified with OpenSSL against the
// system's trust store (plus an optional CA file), with the code-signing usage and the signer's
// name checked here.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

struct CodeSignaturePolicy {
  // The signer's common name must equal this text exactly; empty never passes.
  std::string publisher;
  // Trusted besides the system's store (a shop's own CA, tests). Not used with Authenticode.
  std::string extra_ca_file;
};

struct CodeSignatureResult {
  bool valid = false;
  std::string signer;   // signer's name when a signature could be read
  std::string message;  // why the check failed; empty when valid
};

// What is appended to a program's name (and address) to find its detached signature: ".p7s" where
// signatures are detached, empty where they live inside the program (Windows).
std::string detached_signature_suffix();

// Never throws; every failure comes back in the result.
CodeSignatureResult verify_code_signature(const std::filesystem::path& program,
                                          const CodeSignaturePolicy& policy);

}  // namespace platform
