// The system clipboard, for handing a short text to whatever program the user pastes into.
//
// Windows: the Win32 clipboard, as CF_TEXT (code page 1252), replacing its contents.
// Elsewhere: the first clipboard tool found on PATH, given the text in UTF-8 on its standard input:
// wl-copy (when WAYLAND_DISPLAY is set), then xclip, then xsel. Without one, or when the tool
// fails, nothing is placed and the call reports a failure.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Replaces the clipboard's contents with a code page 1252 text. Returns false, with the reason in
// *error when given, when the text could not be placed.
bool set_clipboard_text(std::string_view cp1252, std::string* error = nullptr);

}  // namespace platform
