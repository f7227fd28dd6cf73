// The agent with its window: Qt application, TMainForm in the tray, the command server started by
// the window's creation and stopped when the window ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "certificate_panel.h"

namespace tavrino::window {

struct WindowAgentSetup {
  std::string product_web_server;  // scheme://host[:port]
  std::string code_signing_publisher;
  std::string code_signing_ca_file;  // optional
  std::string about_text;
  CertificateFile* certificate_file = nullptr;
  CertificateList* certificates = nullptr;
  // Hooks into the command server, called on the window thread.
  std::function<void(std::function<void(const std::vector<std::string>&)>)> set_log_sink;
  std::function<void(std::function<std::string()>)> set_serial_reader;
  // Returns the port it listens on; throws std::exception when it cannot listen.
  std::function<int()> start_server;
  std::function<void()> stop_server;
};

// Runs the message loop until the agent ends; returns the exit code.
int run_window_agent(int& argc, char** argv, WindowAgentSetup& setup);

}  // namespace tavrino::window
