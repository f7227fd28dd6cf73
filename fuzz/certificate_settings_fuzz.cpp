// Certificado.txt: the certificate settings line, its Base64 field and the protected password.
// Input: the file's bytes. The same bytes, cut into serial NUL expiry NUL password, must come back
// unchanged through the line a save writes whenever the save accepts them.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base64.h"
#include "certificate_settings.h"
#include "fuzz_input.h"

namespace cert = tavrino::certificate;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The per-user protection key of this run, never the user's own.
  setenv("XDG_CONFIG_HOME", fuzz::scratch_folder("tavrino-fuzz-cert").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  (void)cert::parse_settings(content);

  // Any bytes come back from their Base64. A text that decodes may still differ from the encoding
  // of its bytes in the unused low bits of its last character, which decoders leave aside.
  FUZZ_CHECK(cert::base64_decode(cert::base64_encode(content)) == content);
  if (const auto decoded = cert::base64_decode(content)) {
    FUZZ_CHECK(cert::base64_encode(*decoded).size() == content.size());
  }

  fuzz::Input in(data, size);
  cert::CertificateSettings s;
  s.serial = in.field();
  s.expiry = in.field();
  s.password = in.rest();
  // The window's one-line fields never hold a line break.
  if (cert::check_before_save(s) || s.serial.find_first_of("\r\n") != std::string::npos ||
      s.expiry.find_first_of("\r\n") != std::string::npos)
    return 0;
  const auto back = cert::parse_settings(cert::format_settings(s));
  FUZZ_CHECK(back.serial == s.serial && back.expiry == s.expiry && back.password == s.password &&
             !back.password_was_plain);
  return 0;
}
