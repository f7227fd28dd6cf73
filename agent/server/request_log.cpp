#include "server/request_log.h"

#include <cstdio>

#include "platform/cp1252.h"

namespace tavrino {
namespace {

void append_escape(std::string& out, const char* format, unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, value);
  out += buf;
}

// The length of the UTF-8 sequence at the start of `s` and its code point; 0 when malformed.
size_t utf8_sequence(std::string_view s, unsigned& cp) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  size_t n;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

}  // namespace

std::string log_value(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  while (!value.empty()) {
    unsigned cp = 0;
    const size_t n = utf8_sequence(value, cp);
    if (n == 0) {
      append_escape(out, "\\x%02X", static_cast<unsigned char>(value[0]));
      value.remove_prefix(1);
      continue;
    }
    if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (cp < 0x20 || cp == 0x7F) {
      append_escape(out, "\\x%02X", cp);
    } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
      append_escape(out, "\\u%04X", cp);
    } else {
      out.append(value.substr(0, n));
    }
    value.remove_prefix(n);
  }
  return out;
}

std::vector<std::string> request_log_lines(const std::string& method,
                                           const std::string& content_encoding, const std::tm& when,
                                           const std::string& command_word,
                                           const CommandReply& reply) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %02d:%02d:%02d", when.tm_mday, when.tm_mon + 1,
                when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec);
  return {
      "",
      "Tipo de Conexão: " + log_value(method),
      "Codificando " + log_value(content_encoding),
      std::string("Data / Hora ") + stamp,
      "Função Requisitada '" + log_value(command_word) + "'",
      "Resposta do Servidor: " + log_value(platform::cp1252_to_utf8(reply.text)),
      "Arquivo: " + log_value(reply.file),
      "Impressora Argox: " + log_value(reply.argox_printer),
      "Temperatura de Impressão da Argox: " + log_value(reply.argox_temperature),
  };
}

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm out{};
#ifdef _WIN32
  localtime_s(&out, &now);
#else
  localtime_r(&now, &out);
#endif
  return out;
}

}  // namespace tavrino
