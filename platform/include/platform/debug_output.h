// Diagnostics for developers: the debugger output on Windows, standard error elsewhere.
#pragma once

#include <string_view>

namespace platform {

void debug_output(std::string_view text);

}  // namespace platform
