// The agent's HTTP command server: one document, "/velmor", whose values name a command and its
// arguments by position. Commands run one at a time under one lock, from reading the values to
// building the reply, and every served request is logged in nine lines.
//
// GUI-free: the window and the headless mode both run this class and differ only in the log sink.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/command.h"
#include "server/http_server.h"
#include "settings/settings.h"

namespace tavrino {

class CommandServer {
 public:
  // Receives the nine log lines (UTF-8) of each served request; called under the command lock,
  // so blocks never interleave. It must not call back into the server.
  using LogSink = std::function<void(const std::vector<std::string>& nine_lines)>;

  // The command words, in the order they are tested.
  static const std::vector<std::string>& command_words();

  // `limits`: the HTTP server's bounds; tests shorten its deadlines.
  explicit CommandServer(Settings settings, HttpLimits limits = {});
  ~CommandServer();
  CommandServer(const CommandServer&) = delete;
  CommandServer& operator=(const CommandServer&) = delete;

  // Installs the handler of one of the command words (download and assina_A3 come from their
  // own modules; until then they fail with a clear message). Throws std::invalid_argument for a
  // word outside the table.
  void set_command(const std::string& word, Command command);
  void set_log_sink(LogSink sink);

  // Binds the listening address and port of the settings (port 0: a free one) and starts
  // serving on a thread of its own; throws std::runtime_error when the port cannot be opened.
  void start();
  // Stops listening and waits for the server thread; safe to call twice.
  void stop();
  bool running() const;

  // The bound port once started (the chosen one when the setting was 0).
  int port() const;
  const Settings& settings() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavrino
