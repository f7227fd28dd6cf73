#include "server/command_server.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <stdexcept>

#include "label/label_job.h"
#include "platform/cp1252.h"
#include "platform/host_name.h"
#include "receipt/receipt_job.h"
#include "server/access.h"
#include "server/http_server.h"
#include "server/request_log.h"
#include "server/request_values.h"

namespace tavrino {
namespace {

constexpr const char* kDocument = "/velmor";
constexpr const char* kPingReply = "Servidor Ativo e aguardando instruções";

bool is_loopback_address(const std::string& a) {
  return a == "localhost" || a == "::1" || a.rfind("127.", 0) == 0;
}

Command unavailable(const std::string& word) {
  return [word](const RequestValues&, CommandReply&) {
    throw CommandFailure("O comando " + word + " não está disponível nesta versão do agente.");
  };
}

const std::string& header_or_empty(const HttpRequest& req, std::string_view name) {
  static const std::string empty;
  const auto* v = req.header(name);
  return v ? *v : empty;
}

// Commands run one after another in the order they came, each on an I/O thread that is free at
// the time: only one thread is ever taken by commands, so the others keep every connection
// going while a printer takes its time. Running a command where its request was read spares
// the hand-over to another thread on every request.
class CommandRunner {
 public:
  explicit CommandRunner(HttpServer& http) : http_(http) {}

  void submit(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      if (running_) return;
      running_ = true;
    }
    run_next();
  }

  // After the server stopped: what was waiting is dropped.
  void clear() {
    std::lock_guard lock(mutex_);
    jobs_.clear();
  }

 private:
  void run_next() {
    std::function<void()> job;
    {
      std::lock_guard lock(mutex_);
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
    {
      std::lock_guard lock(mutex_);
      if (jobs_.empty()) {
        running_ = false;
        return;
      }
    }
    // The next one from the I/O queue, so that this thread's own connection moves on.
    http_.post([this] { run_next(); });
  }

  HttpServer& http_;
  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;
};

}  // namespace

struct CommandServer::Impl {
  Settings settings;
  HttpLimits limits;
  AccessRules rules;

  mutable std::mutex command_lock;  // held from reading the values to building the reply
  std::vector<std::pair<std::string, Command>> table;
  LogSink sink;

  std::unique_ptr<CommandRunner> commands;
  std::unique_ptr<HttpServer> http;
  int port = 0;

  RequestFacts facts(const HttpRequest& req) const {
    RequestFacts f;
    f.has_host = req.header("Host") != nullptr;
    f.host = header_or_empty(req, "Host");
    f.has_origin = req.header("Origin") != nullptr;
    f.origin = header_or_empty(req, "Origin");
    f.sec_fetch_site = header_or_empty(req, "Sec-Fetch-Site");
    f.local_address = req.local_address;
    return f;
  }

  bool allowed_origin(const HttpRequest& req) const {
    const auto* origin = req.header("Origin");
    return origin && origin_allowed(*origin, rules.allowed_origins);
  }

  void serve(HttpRequest&& req, HttpServer::Responder respond) {
    HttpResponse res;
    if (target_path(req.target) != kDocument) return respond(std::move(res));
    const bool command = req.method == "GET" || req.method == "HEAD" || req.method == "POST";
    if (!command) return respond(command_other(req));
    if (check_access(facts(req), rules) == Access::Forbid) {
      res.status = 403;
      return respond(std::move(res));
    }
    if (allowed_origin(req))
      res.headers.emplace_back("Access-Control-Allow-Origin", *req.header("Origin"));
    commands->submit(
        [this, req = std::move(req), res = std::move(res), respond = std::move(respond)]() mutable {
          command_get(req, res);
          respond(std::move(res));
        });
  }

  static void set_content(HttpResponse& res, std::string body, const char* type) {
    res.body = std::move(body);
    res.headers.emplace_back("Content-Type", type);
  }

  // GET, POST and HEAD, one at a time.
  void command_get(const HttpRequest& req, HttpResponse& res) {
    std::lock_guard lock(command_lock);
    const auto values = request_values(req.target, header_or_empty(req, "Content-Type"),
                                       req.method == "POST" ? std::string_view(req.body) : "");
    const std::string& word = value_at(values, 0);
    CommandReply reply;
    try {
      for (const auto& [name, command] : table) {
        if (name == word) command(values, reply);
      }
    } catch (const std::exception& e) {
      res.status = 500;
      set_content(res, e.what(), "text/plain; charset=UTF-8");
      return;
    } catch (...) {
      res.status = 500;
      set_content(res, "Falha inesperada ao executar o comando " + word + ".",
                  "text/plain; charset=UTF-8");
      return;
    }

    if (sink) {
      try {
        sink(request_log_lines(req.method, header_or_empty(req, "Content-Encoding"), local_now(),
                               word, reply));
      } catch (...) {
        // A log that cannot be shown must not cost the shop its receipt.
      }
    }
    res.headers.emplace_back("Cache-Control", "no-cache");
    set_content(res, "{\"error\":false, \"ret\":\"" + platform::cp1252_to_utf8(reply.text) + "\"}",
                "application/json; charset=UTF-8");
  }

  // Every other method: the preflight answer, no command.
  HttpResponse command_other(const HttpRequest& req) const {
    HttpResponse res;
    RequestFacts f = facts(req);
    if (f.has_host &&
        !host_allowed(f.host, rules.listening_everywhere, f.local_address, rules.machine_name)) {
      res.status = 403;
      return res;
    }
    if (allowed_origin(req)) {
      res.headers.emplace_back("Access-Control-Allow-Origin", *req.header("Origin"));
      if (header_or_empty(req, "Access-Control-Request-Private-Network") == "true")
        res.headers.emplace_back("Access-Control-Allow-Private-Network", "true");
    }
    res.headers.emplace_back("Access-Control-Allow-Methods", "POST");
    return res;
  }
};

const std::vector<std::string>& CommandServer::command_words() {
  static const std::vector<std::string> words = {"ping", "download", "assina_A3", "imprimir",
                                                 "imprimir_argox"};
  return words;
}

CommandServer::CommandServer(Settings settings, HttpLimits limits)
    : impl_(std::make_unique<Impl>()) {
  impl_->settings = std::move(settings);
  impl_->limits = limits;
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
  const auto& address = impl_->settings.listen_address;
  try {
    Impl* impl = impl_.get();
    impl_->http = std::make_unique<HttpServer>(
        address, impl_->settings.listen_port, impl_->limits,
        std::vector<std::string>{"Host", "Origin", "Sec-Fetch-Site", "Content-Type",
                                 "Content-Encoding", "Access-Control-Request-Private-Network",
                                 "Connection"},
        [impl](HttpRequest&& req, HttpServer::Responder respond) {
          impl->serve(std::move(req), std::move(respond));
        });
  } catch (const std::exception&) {
    throw std::runtime_error("Não foi possível abrir a porta " +
                             std::to_string(impl_->settings.listen_port) + " em " + address +
                             " (já em uso por outro programa?)");
  }
  impl_->commands = std::make_unique<CommandRunner>(*impl_->http);
  impl_->port = impl_->http->port();
  impl_->http->start();
}

void CommandServer::stop() {
  if (!impl_->http) return;
  // A command still running finishes before the I/O threads end; the waiting ones are dropped
  // before the connections they answer go.
  impl_->http->stop();
  impl_->commands->clear();
  impl_->commands.reset();
  impl_->http.reset();
}

bool CommandServer::running() const { return impl_->http != nullptr; }

int CommandServer::port() const { return impl_->port; }

const Settings& CommandServer::settings() const { return impl_->settings; }

}  // namespace tavrino
