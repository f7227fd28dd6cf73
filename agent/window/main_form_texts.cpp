#include "main_form_texts.h"

#include "platform/download.h"

namespace tavrino::window {

std::string status_caption(int port) {
  return "Servidor de Impressão Tavrino | Loja Conectada | Servidor Rodando na porta " +
         std::to_string(port) + " (V. 2.9 - Atu 16/01/2019)";
}

std::string visit_caption(const std::string& server) {
  std::string host = platform::url_host(server);
  if (host.rfind("www.", 0) == 0) host.erase(0, 4);
  return "Visitar " + host;
}

std::string about_text(const std::string& support_email, const std::string& support_phone,
                       const std::string& support_hours) {
  return "Este gerenciador tem por objetivo facilitar a comunicação do Sistema Tavrino\r\n"
         "com periféricos locais instalados em seu computador, como por exemplo:\r\n"
         "- Certificados Digitais do Tipo A3 (Cartão + Leitora ou Token);\r\n"
         "- Impressoras Térmicas;\r\n"
         "- Impressoras de Etiquetas;\r\n"
         "- Gavetas de Dinheiro;\r\n"
         "- Balanças;\r\n"
         "- E outros equipamentos que se façam necessários.\r\n"
         "Em caso de dúvidas, escreva para " +
         support_email + "\r\nou ligue para " + support_phone + ", " + support_hours + ".";
}

}  // namespace tavrino::window
