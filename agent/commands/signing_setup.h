// Puts download and assina_A3 into the command server, with what the agent's settings say.
#pragma once

#include <functional>
#include <string>

#include "server/command_server.h"
#include "settings/settings.h"
#include "signing_commands.h"

namespace tavrino {

// Xmls under the install folder, the allowed download hosts, the system's certificate store, the
// password of Certificado.txt as the token PIN, the NFC-e QR-code version. serial gives the serial
// number the window shows.
SigningCommandContext signing_context(const Settings& settings,
                                      std::function<std::string()> serial);

// The serial number saved in Certificado.txt, read at each call (headless mode).
std::function<std::string()> serial_from_settings_file();

// Start-up: creates Certificado.txt ("|||") when missing. Returns the system's message when the
// file can be neither created nor read; the agent goes on running.
std::string prepare_certificate_settings();

void install_signing_commands(CommandServer& server, const SigningCommandContext& context);

}  // namespace tavrino
