// The nine lines the agent logs for every request it served.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "server/command.h"

namespace tavrino {

// Lines in UTF-8; `when` is local time; the reply text is converted from code page 1252. Values
// come from the client, so a control character, a line separator or a byte that is not UTF-8
// is shown escaped (\n, \x00, \u2028): no value can write a line of its own.
std::vector<std::string> request_log_lines(const std::string& method,
                                           const std::string& content_encoding, const std::tm& when,
                                           const std::string& command_word,
                                           const CommandReply& reply);

// `value` as it may be shown in the log.
std::string log_value(std::string_view value);

// The current local time.
std::tm local_now();

}  // namespace tavrino
