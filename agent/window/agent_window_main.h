// The agent's window mode: settings, command server and TMainForm in the tray.
#pragma once

namespace tavrino::window {

// Runs until the agent ends; throws std::exception when the settings cannot be read.
int run_agent_window(int& argc, char** argv);

// Shows a start-up failure in a message box (the window mode has no console to speak to).
void show_start_failure(int& argc, char** argv, const char* message);

}  // namespace tavrino::window
