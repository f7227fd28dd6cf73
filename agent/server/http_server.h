// The agent's HTTP/1.1 server: asynchronous, with explicit limits on what one client may hold.
// Requests are framed strictly (every body read or discarded; a malformed or conflicting length
// answered 400 and the connection closed), and the handler decides each answer without ever
// making the I/O wait: it may answer at once or later from any thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrino {

struct HttpLimits {
  size_t max_body = 1 << 20;             // a receipt sent as a form
  size_t max_target = (1 << 20) + 8192;  // a receipt sent as a query, plus its path
  size_t max_header_bytes = 64 << 10;    // header fields, request line apart (431 above)
  std::chrono::milliseconds request_timeout{10000};  // first byte to last byte of one request
  std::chrono::milliseconds idle_timeout{5000};      // kept-alive connection waiting for a request
  std::chrono::milliseconds write_timeout{10000};    // sending one answer
  size_t max_connections = 512;  // beyond this the oldest idle connection is closed
  size_t max_requests_per_connection = 100;
  int io_threads = 2;  // at least 2: the owner may run long work on one of them (post())
};

struct HttpRequest {
  std::string method;  // as sent
  std::string target;  // as sent
  int version = 11;    // 10 or 11
  std::string body;    // POST only; other bodies are read and discarded
  std::string local_address;
  // The first value of each header the server was asked to keep.
  std::vector<std::pair<std::string, std::string>> headers;

  const std::string* header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Length is added
  std::string body;
};

class HttpServer {
 public:
  // Sends the answer of one request; may be called from any thread, once.
  using Responder = std::function<void(HttpResponse)>;
  // Called on an I/O thread for each whole request; must not block.
  using Handler = std::function<void(HttpRequest&&, Responder)>;

  // Binds and listens (port 0: a free one); throws std::runtime_error when that fails. Requests
  // are taken once start() is called.
  HttpServer(const std::string& address, int port, HttpLimits limits,
             std::vector<std::string> kept_headers, Handler handler);
  // Responders still held elsewhere must be gone (or never called) before destruction.
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Starts the I/O threads.
  void start();
  int port() const;
  // Runs `work` on one of the I/O threads.
  void post(std::function<void()> work);
  // Closes the listener and every connection and waits for the I/O threads; safe to call twice.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavrino
