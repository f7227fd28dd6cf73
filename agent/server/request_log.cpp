#include "server/request_log.h"

#include <cstdio>

#include "platform/cp1252.h"

namespace tavrino {

std::vector<std::string> request_log_lines(const std::string& method,
                                           const std::string& content_encoding, const std::tm& when,
                                           const std::string& command_word,
                                           const CommandReply& reply) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %02d:%02d:%02d", when.tm_mday, when.tm_mon + 1,
                when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec);
  return {
      "",
      "Tipo de Conexão: " + method,
      "Codificando " + content_encoding,
      std::string("Data / Hora ") + stamp,
      "Função Requisitada '" + command_word + "'",
      "Resposta do Servidor: " + platform::cp1252_to_utf8(reply.text),
      "Arquivo: " + reply.file,
      "Impressora Argox: " + reply.argox_printer,
      "Temperatura de Impressão da Argox: " + reply.argox_temperature,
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
