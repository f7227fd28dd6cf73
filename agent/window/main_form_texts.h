// Fixed texts of the agent's window and tray menu.
#pragma once

#include <string>

namespace tavrino::window {

namespace texts {
inline constexpr const char* kTitle = "Gerenciador de Impressão | Tavrino";
inline constexpr const char* kNoTray =
    "A área de notificação não está disponível nesta área de trabalho: o Gerenciador fica "
    "visível nesta janela, e fechá-la finaliza o Gerenciador.";
}  // namespace texts

// The status band, naming the port the command server listens on.
std::string status_caption(int port);

// "Visitar " and the web site's domain (the server's host without "www.").
std::string visit_caption(const std::string& server);

// The About message; the support contacts follow the fixed lines.
std::string about_text(const std::string& support_email, const std::string& support_phone,
                       const std::string& support_hours);

}  // namespace tavrino::window
