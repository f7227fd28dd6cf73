// The value list of a request: target, Content-Type and form body as the connection hands them
// over. Input: target NUL Content-Type NUL body.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "server/request_values.h"

namespace {

bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t n = b < 0x80           ? 1
                     : (b >> 5) == 0x6  ? 2
                     : (b >> 4) == 0xE  ? 3
                     : (b >> 3) == 0x1E ? 4
                                        : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// Entries of one text: every piece between "&", a trailing "&" adding nothing.
size_t entries(std::string_view text) {
  size_t n = 0;
  for (size_t start = 0; start < text.size(); ++n) {
    const auto amp = text.find('&', start);
    if (amp == std::string_view::npos) return n + 1;
    start = amp + 1;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const auto target = in.field();
  const auto content_type = in.field();
  const auto body = in.rest();

  const auto values = tavrino::request_values(target, content_type, body);
  const auto charset = tavrino::content_type_charset(content_type);
  // Every value is UTF-8 once its charset is a single-byte one; "utf-8" passes the bytes as sent.
  if (charset != "utf-8" && charset != "utf8") {
    for (const auto& v : values) FUZZ_CHECK(valid_utf8(v));
  }
  // Positions count: one value per entry of the body (a form) and of the query.
  const auto q = target.find('?');
  auto query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
  query = query.substr(0, query.find('#'));
  const size_t want =
      (tavrino::is_form_content_type(content_type) ? entries(body) : 0) + entries(query);
  FUZZ_CHECK(values.size() == want);

  // The body read on its own in each charset the agent knows.
  for (const char* cs : {"", "utf-8", "windows-1252"}) (void)tavrino::parse_values(body, cs);
  return 0;
}
