// Fixed texts of the agent's window and tray menu.
#pragma once

#include <string>

namespace tavrino::window {

namespace texts {
inline constexpr const char* kTitle = "Gerenciador de Impressão | Tavrino";
inline constexpr const char* kStatusCaption =
    "Servidor de Impressão Tavrino | Loja Conectada | Servidor Rodando na porta 8081 (V. 2.9 - "
    "Atu 16/01/2019)";
inline constexpr const char* kNoTray =
    "A área de notificação não está disponível nesta área de trabalho: o Gerenciador fica "
    "visível nesta janela, e fechá-la finaliza o Gerenciador.";
}  // namespace texts

// "Visitar " and the web site's domain (the server's host without "www.").
std::string visit_caption(const std::string& server);

// The About message; the support contacts follow the fixed lines.
std::string about_text(const std::string& support_email, const std::string& support_phone,
                       const std::string& support_hours);

}  // namespace tavrino::window
