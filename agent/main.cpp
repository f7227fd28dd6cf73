// Tavrino: the agent. "--headless" runs the command server with its log on standard output.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <thread>

#include "platform/install_dir.h"
#include "server/command_server.h"
#include "settings/settings.h"
#include "signing_setup.h"

namespace {

std::atomic<bool> g_stop{false};

extern "C" void on_signal(int) { g_stop = true; }

int run_headless() {
  platform::ensure_install_folder();
  const auto path = tavrino::settings_path();
  const tavrino::Settings settings = tavrino::load_settings(path);
  tavrino::CommandServer server(settings);
  if (const auto error = tavrino::prepare_certificate_settings(); !error.empty())
    std::fprintf(stderr, "Tavrino: %s\n", error.c_str());
  // Headless: the serial number comes from Certificado.txt.
  tavrino::install_signing_commands(
      server, tavrino::signing_context(settings, tavrino::serial_from_settings_file()));
  server.set_log_sink([](const std::vector<std::string>& lines) {
    std::string block;
    for (const auto& l : lines) block += l + "\n";
    std::fwrite(block.data(), 1, block.size(), stdout);
    std::fflush(stdout);
  });
  server.start();
  std::fprintf(stderr, "Tavrino: servidor de comandos em http://%s:%d/velmor (configuração: %s)\n",
               server.settings().listen_address.c_str(), server.port(), path.string().c_str());

  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::puts("uso: Tavrino [--headless]");
      return 0;
    } else {
      std::fprintf(stderr, "Tavrino: opção desconhecida %s\n", argv[i]);
      return 2;
    }
  }
  // The window comes later; until then both modes serve headless.
  (void)headless;
  try {
    return run_headless();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Tavrino: %s\n", e.what());
    return 1;
  }
}
