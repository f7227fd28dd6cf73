// Base64 with the standard alphabet, "=" padding and no line breaks: the form of the signing reply
// and of the protected password in Certificado.txt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrino::certificate {

std::string base64_encode(std::string_view bytes);

// Strict: only the standard alphabet, length a multiple of four, padding only at the end.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tavrino::certificate
