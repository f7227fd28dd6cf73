#include "server/http_server.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>
#include <cctype>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tavrino {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool iless(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    default:
      return "Unknown";
  }
}

// Reads one request into an HttpRequest, keeping only what the handler may look at, so that
// what a client sends costs at most the limits whatever it is.
class RequestParser : public bhttp::basic_parser<true> {
 public:
  RequestParser(const HttpLimits& limits, const std::vector<std::string>& kept)
      : limits_(limits), kept_(kept) {
    // The header block as a whole: the longest request line and the header fields.
    header_limit(static_cast<std::uint32_t>(limits.max_target + limits.max_header_bytes + 1024));
    body_limit(limits.max_body);
  }

  HttpRequest& request() { return req_; }
  int refusal() const { return refusal_; }

 private:
  void refuse(int status, beast::error_code& ec, bhttp::error e) {
    refusal_ = status;
    ec = e;
  }

  void on_request_impl(bhttp::verb, beast::string_view method, beast::string_view target,
                       int version, beast::error_code& ec) override {
    if (target.size() > limits_.max_target) return refuse(414, ec, bhttp::error::header_limit);
    req_.method.assign(method.data(), method.size());
    req_.target.assign(target.data(), target.size());
    req_.version = version;
    keep_body_ = req_.method == "POST";
  }

  void on_response_impl(int, beast::string_view, int, beast::error_code&) override {}

  void on_field_impl(bhttp::field f, beast::string_view name, beast::string_view value,
                     beast::error_code& ec) override {
    field_bytes_ += name.size() + value.size() + 4;
    if (field_bytes_ > limits_.max_header_bytes) return refuse(431, ec, bhttp::error::header_limit);
    // One length, in digits only; and never together with a transfer coding (request
    // smuggling). The only transfer coding a request may use here is chunked.
    if (f == bhttp::field::content_length) {
      if (has_length_ || value.empty() ||
          !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return refuse(400, ec, bhttp::error::bad_content_length);
      has_length_ = true;
    } else if (f == bhttp::field::transfer_encoding) {
      if (has_coding_ || !iequals({value.data(), value.size()}, "chunked"))
        return refuse(400, ec, bhttp::error::bad_transfer_encoding);
      has_coding_ = true;
    }
    if (has_length_ && has_coding_) return refuse(400, ec, bhttp::error::bad_transfer_encoding);
    const std::string_view n(name.data(), name.size());
    for (const auto& k : kept_) {
      if (iequals(n, k) && !req_.header(k)) {
        req_.headers.emplace_back(k, std::string(value.data(), value.size()));
        break;
      }
    }
  }

  void on_header_impl(beast::error_code&) override {}

  void on_body_init_impl(const boost::optional<std::uint64_t>& length,
                         beast::error_code&) override {
    if (keep_body_ && length) req_.body.reserve(static_cast<size_t>(*length));
  }

  size_t on_body_impl(beast::string_view body, beast::error_code&) override {
    if (keep_body_) req_.body.append(body.data(), body.size());
    return body.size();
  }

  void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}

  size_t on_chunk_body_impl(std::uint64_t, beast::string_view body,
                            beast::error_code& ec) override {
    return on_body_impl(body, ec);
  }

  void on_finish_impl(beast::error_code&) override {}

  const HttpLimits& limits_;
  const std::vector<std::string>& kept_;
  HttpRequest req_;
  size_t field_bytes_ = 0;
  bool has_length_ = false;
  bool has_coding_ = false;
  bool keep_body_ = false;
  int refusal_ = 0;
};

class Session;

// The open connections, oldest first, for the connection cap.
struct Registry {
  std::mutex mutex;
  std::list<std::weak_ptr<Session>> sessions;
};

enum class Phase { Idle, Reading, Busy };

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, const HttpLimits& limits, const std::vector<std::string>& kept,
          const HttpServer::Handler& handler, std::shared_ptr<Registry> registry)
      : socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        limits_(limits),
        kept_(kept),
        handler_(handler),
        registry_(std::move(registry)),
        buffer_(limits.max_target + limits.max_header_bytes + 65536) {}

  ~Session() {
    std::lock_guard lock(registry_->mutex);
    if (registered_) registry_->sessions.erase(place_);
  }

  // Called with the registry locked.
  void register_at(std::list<std::weak_ptr<Session>>::iterator place) {
    place_ = place;
    registered_ = true;
  }
  void unregister_locked() {
    if (registered_) registry_->sessions.erase(place_);
    registered_ = false;
  }
  Phase phase() const { return phase_.load(); }
  Clock::time_point idle_since() const { return Clock::time_point(Clock::duration(idle_since_)); }

  void start() {
    asio::dispatch(socket_.get_executor(), [self = shared_from_this()] {
      self->next_request();
      self->watch();
    });
  }

  // From any thread.
  void close_from_outside() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->close(); });
  }

 private:
  void set_phase(Phase p) {
    if (p == Phase::Idle) idle_since_ = Clock::now().time_since_epoch().count();
    phase_ = p;
  }

  void set_deadline(std::chrono::milliseconds d) { deadline_ = Clock::now() + d; }

  // Every deadline set from now on lies at least the shortest time limit ahead, so waking then
  // at the latest is early enough.
  void watch() {
    const auto shortest =
        std::min({limits_.idle_timeout, limits_.request_timeout, limits_.write_timeout});
    timer_.expires_at(std::min(deadline_, Clock::now() + shortest));
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec || self->closed_) return;
      if (Clock::now() >= self->deadline_) return self->close();
      self->watch();
    });
  }

  void next_request() {
    if (closed_) return;
    parser_.emplace(limits_, kept_);
    // A long request's room is given back: connections may stay open for long.
    if (buffer_.capacity() > 65536) buffer_.shrink_to_fit();
    if (buffer_.size() > 0) return start_request();  // pipelined
    set_phase(Phase::Idle);
    set_deadline(limits_.idle_timeout);
    read_more();
  }

  void start_request() {
    set_phase(Phase::Reading);
    // One deadline for the whole request, however its bytes trickle in.
    set_deadline(limits_.request_timeout);
    parse();
  }

  void read_more() {
    const size_t room = std::min<size_t>(65536, buffer_.max_size() - buffer_.size());
    if (room == 0) return on_read(bhttp::error::buffer_overflow);
    socket_.async_read_some(buffer_.prepare(room),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              if (ec) return self->close();
                              self->buffer_.commit(n);
                              if (self->phase() == Phase::Idle) return self->start_request();
                              self->parse();
                            });
  }

  // What has arrived goes through the parser; more is read when it needs more.
  void parse() {
    while (buffer_.size() > 0 && !parser_->is_done()) {
      beast::error_code ec;
      const size_t used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == bhttp::error::need_more) break;
      if (ec) return on_read(ec);
      if (used == 0) break;
    }
    if (parser_->is_done()) return on_read({});
    read_more();
  }

  void on_read(beast::error_code ec) {
    if (closed_) return;
    if (ec) {
      if (ec == bhttp::error::end_of_stream || ec == bhttp::error::partial_message ||
          ec == beast::error::timeout || ec == asio::error::operation_aborted ||
          ec.category() != bhttp::make_error_code(bhttp::error::bad_target).category())
        return close();
      return refuse(status_for(ec));
    }
    set_phase(Phase::Busy);
    ++served_;
    HttpRequest& req = parser_->request();
    const auto* connection = req.header("Connection");
    request_wants_close_ = connection && has_token(*connection, "close");
    // HTTP/1.0 keeps the connection only when asked to.
    keep_after_ = !request_wants_close_ &&
                  !(req.version < 11 && !(connection && has_token(*connection, "keep-alive")));
    head_ = req.method == "HEAD";
    if (local_address_.empty()) {
      beast::error_code ignored;
      local_address_ = socket_.local_endpoint(ignored).address().to_string();
    }
    req.local_address = local_address_;
    deadline_ = Clock::time_point::max();  // a command may take its time
    try {
      handler_(std::move(req), [self = shared_from_this()](HttpResponse res) {
        // At once when answered from within this connection's own handler.
        asio::dispatch(self->socket_.get_executor(),
                       [self, res = std::move(res)]() mutable { self->answer(std::move(res)); });
      });
    } catch (...) {
      close();  // out of memory, most likely: this connection ends, the server goes on
    }
  }

  static bool has_token(std::string_view list, std::string_view token) {
    size_t start = 0;
    while (start <= list.size()) {
      auto end = list.find(',', start);
      if (end == std::string_view::npos) end = list.size();
      auto item = list.substr(start, end - start);
      while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
      if (iequals(item, token)) return true;
      start = end + 1;
    }
    return false;
  }

  int status_for(beast::error_code ec) const {
    if (parser_->refusal()) return parser_->refusal();
    if (ec == bhttp::error::body_limit) return 413;
    if (ec == bhttp::error::header_limit || ec == bhttp::error::buffer_overflow) {
      // The block outgrew the limit before it could be parsed: a request line without its end
      // is a target too long, otherwise the fields are too many.
      const auto data = buffer_.cdata();
      const std::string_view seen(static_cast<const char*>(data.data()), data.size());
      const auto line_end = seen.find('\n');
      return line_end == std::string_view::npos || line_end > limits_.max_target ? 414 : 431;
    }
    return 400;
  }

  void answer(HttpResponse res) {
    if (closed_) return;
    const bool last = request_wants_close_ || served_ >= limits_.max_requests_per_connection;
    if (last) keep_after_ = false;
    res.headers.emplace_back("Content-Length", std::to_string(res.body.size()));
    if (last) {
      res.headers.emplace_back("Connection", "close");
    } else {
      const auto seconds = (limits_.idle_timeout.count() + 999) / 1000;
      res.headers.emplace_back("Keep-Alive",
                               "timeout=" + std::to_string(seconds) +
                                   ", max=" + std::to_string(limits_.max_requests_per_connection));
    }
    if (head_) res.headers.emplace_back("Accept-Ranges", "bytes");
    std::stable_sort(res.headers.begin(), res.headers.end(),
                     [](const auto& a, const auto& b) { return iless(a.first, b.first); });
    out_ = "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
    for (const auto& [name, value] : res.headers) out_ += name + ": " + value + "\r\n";
    out_ += "\r\n";
    if (!head_) out_ += res.body;
    set_deadline(limits_.write_timeout);
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this()](beast::error_code ec, size_t) {
                        if (ec || !self->keep_after_) return self->close();
                        self->out_.clear();
                        self->next_request();
                      });
  }

  // A request the server will not serve: the answer, then the connection ends. What the client
  // is still sending is read and dropped for a moment, so that the answer is not lost to a
  // reset.
  void refuse(int status) {
    set_phase(Phase::Busy);
    out_ = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
           "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    set_deadline(limits_.write_timeout);
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this()](beast::error_code ec, size_t) {
                        if (ec) return self->close();
                        beast::error_code ignored;
                        self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
                        self->set_deadline(std::chrono::seconds(1));
                        self->timer_.cancel();  // the watch may be set for later than that
                        self->watch();
                        self->drain();
                      });
  }

  void drain() {
    buffer_.clear();
    socket_.async_read_some(buffer_.prepare(65536),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              self->drained_ += n;
                              if (ec || self->drained_ > kMaxDrained) return self->close();
                              self->drain();
                            });
  }

  void close() {
    if (closed_) return;
    closed_ = true;
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    timer_.cancel();
  }

  tcp::socket socket_;
  // One timer per connection, never cancelled on the way: it wakes at the deadline or sooner
  // and looks again, so that moving the deadline costs nothing.
  asio::steady_timer timer_;
  Clock::time_point deadline_ = Clock::time_point::max();
  const HttpLimits& limits_;
  const std::vector<std::string>& kept_;
  const HttpServer::Handler& handler_;
  std::shared_ptr<Registry> registry_;
  std::list<std::weak_ptr<Session>>::iterator place_;
  bool registered_ = false;  // guarded by the registry's mutex
  std::atomic<Phase> phase_{Phase::Idle};
  std::atomic<Clock::rep> idle_since_{0};

  beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  std::string out_;
  std::string local_address_;
  size_t served_ = 0;
  static constexpr size_t kMaxDrained = 256 << 10;
  size_t drained_ = 0;
  bool request_wants_close_ = false;
  bool keep_after_ = true;
  bool head_ = false;
  bool closed_ = false;
};

}  // namespace

const std::string* HttpRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (iequals(k, name)) return &v;
  }
  return nullptr;
}

struct HttpServer::Impl {
  HttpLimits limits;
  std::vector<std::string> kept;
  Handler handler;
  asio::io_context ioc;
  tcp::acceptor acceptor{ioc};
  asio::steady_timer retry{ioc};
  std::shared_ptr<Registry> registry = std::make_shared<Registry>();
  std::vector<std::jthread> threads;
  bool stopped = false;

  void accept() {
    acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket s) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (ec) {
        // Out of descriptors, most likely: try again shortly rather than spin.
        retry.expires_after(std::chrono::milliseconds(50));
        retry.async_wait([this](beast::error_code e) {
          if (!e) accept();
        });
        return;
      }
      beast::error_code ignored;
      s.set_option(tcp::no_delay(true), ignored);
      admit(std::move(s));
      accept();
    });
  }

  // Makes room under the cap: the connection idle the longest goes first, then the one that
  // has been sending its request the longest; when every one is busy with a command, the new
  // one is turned away.
  void admit(tcp::socket s) {
    auto session = std::make_shared<Session>(std::move(s), limits, kept, handler, registry);
    // Released after the lock: a session's last release takes the lock to leave the list.
    std::vector<std::shared_ptr<Session>> held;
    std::shared_ptr<Session> victim, oldest_idle, oldest_reading;
    {
      std::lock_guard lock(registry->mutex);
      auto& list = registry->sessions;
      if (list.size() >= limits.max_connections) {
        held.reserve(list.size());
        for (const auto& weak : list) {
          auto candidate = weak.lock();
          if (!candidate) continue;
          held.push_back(candidate);
          if (candidate->phase() == Phase::Idle) {
            if (!oldest_idle || candidate->idle_since() < oldest_idle->idle_since())
              oldest_idle = candidate;
          } else if (candidate->phase() == Phase::Reading && !oldest_reading) {
            oldest_reading = candidate;
          }
        }
        victim = oldest_idle ? oldest_idle : oldest_reading;
        if (!victim) return;  // turned away: the socket closes with the session
        victim->unregister_locked();
      }
      list.push_back(session);
      session->register_at(std::prev(list.end()));
    }
    if (victim) victim->close_from_outside();
    session->start();
  }
};

HttpServer::HttpServer(const std::string& address, int port, HttpLimits limits,
                       std::vector<std::string> kept_headers, Handler handler)
    : impl_(std::make_unique<Impl>()) {
  impl_->limits = limits;
  impl_->kept = std::move(kept_headers);
  impl_->handler = std::move(handler);
  beast::error_code ec;
  tcp::resolver resolver(impl_->ioc);
  const auto found = resolver.resolve(address, std::to_string(port),
                                      tcp::resolver::passive | tcp::resolver::numeric_service, ec);
  if (!ec && found.empty()) ec = asio::error::host_not_found;
  if (!ec) {
    auto& a = impl_->acceptor;
    const tcp::endpoint endpoint = found.begin()->endpoint();
    a.open(endpoint.protocol(), ec);
#ifndef _WIN32
    // Restarting the agent must not wait for old connections to time out. (On Windows the
    // same option would let another program take the port from us.)
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
#endif
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
  }
  if (ec) throw std::runtime_error(ec.message());
}

void HttpServer::start() {
  if (!impl_->threads.empty()) return;
  impl_->accept();
  for (int i = 0; i < std::max(2, impl_->limits.io_threads); ++i)
    impl_->threads.emplace_back([this] {
      for (;;) {
        try {
          impl_->ioc.run();
          return;
        } catch (...) {
          // A handler that failed costs its connection only.
        }
      }
    });
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::post(std::function<void()> work) { asio::post(impl_->ioc, std::move(work)); }

int HttpServer::port() const {
  beast::error_code ec;
  return impl_->acceptor.local_endpoint(ec).port();
}

void HttpServer::stop() {
  if (impl_->stopped) return;
  impl_->stopped = true;
  asio::post(impl_->ioc, [impl = impl_.get()] {
    beast::error_code ignored;
    impl->acceptor.close(ignored);
    impl->retry.cancel();
  });
  std::vector<std::shared_ptr<Session>> open;
  {
    std::lock_guard lock(impl_->registry->mutex);
    for (const auto& weak : impl_->registry->sessions) {
      if (auto s = weak.lock()) open.push_back(std::move(s));
    }
  }
  for (const auto& s : open) s->close_from_outside();
  impl_->ioc.stop();
  for (auto& t : impl_->threads) t.join();
}

}  // namespace tavrino
