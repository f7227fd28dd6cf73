// The label job of "imprimir_argox": label lines, temperature and closing lines, and the share
// path made of host and share names. Input: lines NUL temperature NUL closing NUL host NUL share.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "label/label_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const auto lines = in.field();
  const auto temperature = in.field();
  const auto closing = in.field();
  const auto host = in.field();
  const auto share = in.rest();

  const auto job = tavrino::label_job(lines, temperature, closing);
  FUZZ_CHECK(job.compare(0, 4, "\x02L\r\n") == 0);
  try {
    const auto path = tavrino::label_printer_path(host, share);
    // An accepted path names exactly that host and share, nothing else.
    FUZZ_CHECK(path == "\\\\" + std::string(host) + "\\" + std::string(share));
    FUZZ_CHECK(std::string(host).find('\\') == std::string::npos &&
               std::string(share).find('\\') == std::string::npos);
  } catch (const tavrino::CommandFailure&) {
  }
  return 0;
}
