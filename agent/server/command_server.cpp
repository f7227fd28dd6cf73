#include "server/command_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "label/label_job.h"
#include "platform/cp1252.h"
#include "platform/host_name.h"
#include "receipt/receipt_job.h"
#include "server/access.h"
#include "server/http_connection.h"
#include "server/request_log.h"
#include "server/request_values.h"

namespace tavrino {
namespace {

constexpr const char* kDocument = "/velmor";
constexpr const char* kPingReply = "Servidor Ativo e aguardando instruções";

// Connections are few (one shop's browser); bounds keep a stuck or hostile client from holding
// the agent: request size, time to send a request, time an idle connection stays open.
constexpr size_t kWorkerThreads = 16;
constexpr size_t kMaxBodyBytes = 1 << 20;
constexpr time_t kReadTimeoutSeconds = 10;
constexpr time_t kWriteTimeoutSeconds = 10;
constexpr time_t kKeepAliveSeconds = 5;
constexpr size_t kKeepAliveRequests = 100;

bool is_loopback_address(const std::string& a) {
  return a == "localhost" || a == "::1" || a.rfind("127.", 0) == 0;
}

Command unavailable(const std::string& word) {
  return [word](const RequestValues&, CommandReply&) {
    throw CommandFailure("O comando " + word + " não está disponível nesta versão do agente.");
  };
}

}  // namespace

struct CommandServer::Impl {
  Settings settings;
  AccessRules rules;

  mutable std::mutex command_lock;  // held from reading the values to building the reply
  std::vector<std::pair<std::string, Command>> table;
  LogSink sink;

  std::unique_ptr<AgentHttpServer> http;
  std::thread listener;
  int port = 0;

  RequestFacts facts(const httplib::Request& req) const {
    RequestFacts f;
    f.has_host = req.has_header("Host");
    f.host = req.get_header_value("Host");
    f.has_origin = req.has_header("Origin");
    f.origin = req.get_header_value("Origin");
    f.sec_fetch_site = req.get_header_value("Sec-Fetch-Site");
    f.local_address = req.local_addr;
    return f;
  }

  bool allowed_origin(const httplib::Request& req) const {
    return req.has_header("Origin") &&
           origin_allowed(req.get_header_value("Origin"), rules.allowed_origins);
  }

  // GET, POST and HEAD.
  void command_get(const httplib::Request& req, httplib::Response& res) {
    res.status = 200;
    if (req.path != kDocument) return;
    if (check_access(facts(req), rules) == Access::Forbid) {
      res.status = 403;
      return;
    }
    if (allowed_origin(req))
      res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));

    std::lock_guard lock(command_lock);
    const auto values = request_values(request_target(req), req.get_header_value("Content-Type"),
                                       req.method == "POST" ? std::string_view(req.body) : "");
    const std::string& word = value_at(values, 0);
    CommandReply reply;
    try {
      for (const auto& [name, command] : table) {
        if (name == word) command(values, reply);
      }
    } catch (const std::exception& e) {
      res.status = 500;
      res.set_content(e.what(), "text/plain; charset=UTF-8");
      return;
    } catch (...) {
      res.status = 500;
      res.set_content("Falha inesperada ao executar o comando " + word + ".",
                      "text/plain; charset=UTF-8");
      return;
    }

    if (sink) {
      try {
        sink(request_log_lines(req.method, req.get_header_value("Content-Encoding"), local_now(),
                               word, reply));
      } catch (...) {
        // A log that cannot be shown must not cost the shop its receipt.
      }
    }
    res.set_header("Cache-Control", "no-cache");
    res.set_content("{\"error\":false, \"ret\":\"" + platform::cp1252_to_utf8(reply.text) + "\"}",
                    "application/json; charset=UTF-8");
  }

  // Every other method: the preflight answer, no command.
  void command_other(const httplib::Request& req, httplib::Response& res) {
    res.status = 200;
    if (req.path != kDocument) return;
    RequestFacts f = facts(req);
    if (f.has_host &&
        !host_allowed(f.host, rules.listening_everywhere, f.local_address, rules.machine_name)) {
      res.status = 403;
      return;
    }
    if (allowed_origin(req)) {
      res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
      if (req.get_header_value("Access-Control-Request-Private-Network") == "true")
        res.set_header("Access-Control-Allow-Private-Network", "true");
    }
    res.set_header("Access-Control-Allow-Methods", "POST");
  }
};

const std::vector<std::string>& CommandServer::command_words() {
  static const std::vector<std::string> words = {"ping", "download", "assina_A3", "imprimir",
                                                 "imprimir_argox"};
  return words;
}

CommandServer::CommandServer(Settings settings) : impl_(std::make_unique<Impl>()) {
  impl_->settings = std::move(settings);
  impl_->rules.allowed_origins = impl_->settings.allowed_origins;
  impl_->rules.listening_everywhere = !is_loopback_address(impl_->settings.listen_address);
  impl_->rules.machine_name = platform::host_name();
  for (const auto& word : command_words()) impl_->table.emplace_back(word, unavailable(word));

  set_command("ping", [](const RequestValues&, CommandReply& reply) {
    reply.text = platform::utf8_to_cp1252(kPingReply);
  });
  set_command("imprimir", imprimir_command(impl_->settings.share_ipp_port));
  set_command("imprimir_argox", imprimir_argox_command(impl_->settings.share_ipp_port));
}

CommandServer::~CommandServer() { stop(); }

void CommandServer::set_command(const std::string& word, Command command) {
  std::lock_guard lock(impl_->command_lock);
  auto it = std::find_if(impl_->table.begin(), impl_->table.end(),
                         [&](const auto& entry) { return entry.first == word; });
  if (it == impl_->table.end()) throw std::invalid_argument("comando desconhecido: " + word);
  it->second = command ? std::move(command) : unavailable(word);
}

void CommandServer::set_log_sink(LogSink sink) {
  std::lock_guard lock(impl_->command_lock);
  impl_->sink = std::move(sink);
}

void CommandServer::start() {
  if (impl_->http) return;
  auto http = std::make_unique<AgentHttpServer>();
  http->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  http->set_payload_max_length(kMaxBodyBytes);
  http->set_read_timeout(kReadTimeoutSeconds, 0);
  http->set_write_timeout(kWriteTimeoutSeconds, 0);
  http->set_keep_alive_timeout(kKeepAliveSeconds);
  http->set_keep_alive_max_count(kKeepAliveRequests);
  // Headers and body go out in two writes; with Nagle's algorithm the body would wait for the
  // client's delayed ACK, some 40 ms a request.
  http->set_tcp_nodelay(true);
  // The library's default adds SO_REUSEPORT, which lets a second agent (or any program of the
  // same user) bind the same port and silently take half of the requests.
  http->set_socket_options([](socket_t sock) {
    const int on = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  });

  Impl* impl = impl_.get();
  auto get = [impl](const httplib::Request& req, httplib::Response& res) {
    impl->command_get(req, res);
  };
  auto other = [impl](const httplib::Request& req, httplib::Response& res) {
    impl->command_other(req, res);
  };
  http->Get(".*", get);  // HEAD comes here too
  http->Post(".*", get);
  // These read their body before the handler runs, so a body cannot linger on the connection.
  http->Options(".*", other);
  http->Put(".*", other);
  http->Patch(".*", other);
  http->Delete(".*", other);
  // The methods without a handler of their own (TRACE, CONNECT) would get 400 otherwise.
  http->set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) {
    static const char* const routed[] = {"GET", "HEAD",  "POST",  "OPTIONS",
                                         "PUT", "PATCH", "DELETE"};
    for (const char* m : routed) {
      if (req.method == m) return httplib::Server::HandlerResponse::Unhandled;
    }
    impl->command_other(req, res);
    return httplib::Server::HandlerResponse::Handled;
  });

  const auto& address = impl_->settings.listen_address;
  int port = impl_->settings.listen_port;
  if (port == 0) {
    port = http->bind_to_any_port(address);
  } else if (!http->bind_to_port(address, port)) {
    port = -1;
  }
  if (port <= 0) {
    throw std::runtime_error("Não foi possível abrir a porta " +
                             std::to_string(impl_->settings.listen_port) + " em " + address +
                             " (já em uso por outro programa?)");
  }
  impl_->port = port;
  impl_->http = std::move(http);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  impl_->listener = std::thread([server = impl_->http.get(), finished] {
    server->listen_after_bind();
    *finished = true;
  });
  // A stop() before the loop runs would be missed by the library and the join would hang.
  while (!impl_->http->is_running() && !*finished)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CommandServer::stop() {
  if (!impl_->http) return;
  impl_->http->stop();
  if (impl_->listener.joinable()) impl_->listener.join();
  impl_->http.reset();
}

bool CommandServer::running() const { return impl_->http != nullptr; }

int CommandServer::port() const { return impl_->port; }

const Settings& CommandServer::settings() const { return impl_->settings; }

}  // namespace tavrino
