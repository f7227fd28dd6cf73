// The positional value list of a request, read by hand from the raw query string and form body
// because only the order of the values counts, never their names.
#pragma once

#include <string>
#include <string_view>

#include "server/command.h"

namespace tavrino {

// The value list of "a=1&b=2" style text. Each piece between "&" is one entry (an empty piece
// too; a trailing "&" adds nothing); "+" becomes a blank, %XX a byte; the value is what follows
// the first "=", empty without one. Bytes are read in `charset` (see decode_charset).
RequestValues parse_values(std::string_view text, std::string_view charset);

// Bytes in the named charset to UTF-8: "utf-8" as they are, "windows-1252" through that code
// page, anything else (no charset at all included) as one character per byte.
std::string decode_charset(std::string_view bytes, std::string_view charset);

// The charset parameter of a Content-Type value, lower case; "" when there is none.
std::string content_type_charset(std::string_view content_type);

// True when the Content-Type names a urlencoded form.
bool is_form_content_type(std::string_view content_type);

// The path of a request target (what precedes the first "?"), with %XX decoded.
std::string target_path(std::string_view target);

// The whole list of a request: the form body first (when the Content-Type is a urlencoded
// form), then the query string of the target.
RequestValues request_values(std::string_view target, std::string_view content_type,
                             std::string_view body);

}  // namespace tavrino
