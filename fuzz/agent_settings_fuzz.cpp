// Tavrino.ini, the agent's settings file, which a shop edits by hand. Input: the file's bytes.
// What one reading accepts, written back and read again, gives the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "settings/settings.h"

namespace {

std::filesystem::path file;

void write_file(const char* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

bool same(const tavrino::Settings& a, const tavrino::Settings& b) {
  return a.listen_port == b.listen_port && a.listen_address == b.listen_address &&
         a.allowed_origins == b.allowed_origins &&
         a.allowed_download_hosts == b.allowed_download_hosts &&
         a.product_web_server == b.product_web_server &&
         a.code_signing_publisher == b.code_signing_publisher &&
         a.code_signing_ca_file == b.code_signing_ca_file &&
         a.support_contacts == b.support_contacts && a.support_phone == b.support_phone &&
         a.support_hours == b.support_hours && a.pkcs11_modules == b.pkcs11_modules &&
         a.share_ipp_port == b.share_ipp_port;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  file = fuzz::scratch_folder("tavrino-fuzz-ini") / "Tavrino.ini";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  write_file(reinterpret_cast<const char*>(data), size);
  tavrino::Settings first;
  try {
    first = tavrino::load_settings(file);
  } catch (const std::runtime_error&) {
    return 0;  // refused with the file, line and key named
  }
  const auto text = tavrino::settings_text(first);
  write_file(text.data(), text.size());
  FUZZ_CHECK(same(tavrino::load_settings(file), first));
  return 0;
}
