// What receipts and labels share on the way to a printer: which paths the web system may name,
// the code page of printer text, and the raw write that turns a failure into the command's failure.
#pragma once

#include <string>
#include <string_view>

namespace tavrino {

// Text to code page 1252 bytes. U+0080 to U+009F keep their byte: a GET request's %80..%9F
// reach the agent as those characters and must reach the printer unchanged.
std::string printer_bytes(std::string_view utf8);

// A host or share name of a printer share: not empty, no separator and nothing that would turn
// the share path into something else (the "." and "?" device namespaces, "..", ":" streams,
// wildcards, control characters).
bool share_component_ok(std::string_view name, bool is_host);

// The receipt printer path rule: "\\host\share" (forward slashes in the same places) with exactly
// these two components, or a port LPT1..LPT9 / COM1..COM9. Throws CommandFailure otherwise.
void check_printer_path(std::string_view path);

// Writes the bytes raw; a printer that cannot be opened or written throws CommandFailure.
void print_raw(std::string_view path, std::string_view bytes, int share_ipp_port);

}  // namespace tavrino
