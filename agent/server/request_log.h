// The nine lines the agent logs for every request it served.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "server/command.h"

namespace tavrino {

// Lines in UTF-8; `when` is local time; the reply text is converted from code page 1252.
std::vector<std::string> request_log_lines(const std::string& method,
                                           const std::string& content_encoding, const std::tm& when,
                                           const std::string& command_word,
                                           const CommandReply& reply);

// The current local time.
std::tm local_now();

}  // namespace tavrino
