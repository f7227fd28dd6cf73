// Where the agent keeps its files. Windows: C:\Tavrino. Elsewhere: $TAVRINO_HOME, else
// $XDG_DATA_HOME/Tavrino, else ~/.local/share/Tavrino.
#pragma once

#include <filesystem>

namespace platform {

std::filesystem::path install_folder();

// Creates the install folder when missing and returns it; throws std::runtime_error with a clear
// message when it cannot be created.
std::filesystem::path ensure_install_folder();

// Folder of the running executable (of the host program, when called from a library).
std::filesystem::path executable_folder();

}  // namespace platform
