// Label jobs for Argox printers: the web system's PPLA lines in a fixed frame, sent to a share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/command.h"

namespace tavrino {

// "\\host\share"; throws CommandFailure when a name is empty or not a plain name.
std::string label_printer_path(std::string_view host, std::string_view share);

// The label lines of argument 1: cut at ";", a ";" at the very end adds nothing.
std::vector<std::string> label_lines(std::string_view text);

// The whole job in code page 1252, every line followed by CR LF. Pure.
std::string label_job(std::string_view lines, std::string_view temperature_line,
                      std::string_view closing_line);

// imprimir_argox: 1 label lines, 2 share, 3 host, 4 temperature line, 5 closing line.
Command imprimir_argox_command(int share_ipp_port);

}  // namespace tavrino
