// The command server against what a hostile or clumsy client sends, over raw sockets: long
// requests, slow and idle connections, huge header blocks, and every way of framing a body.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "http_client.h"
#include "server/command_server.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kPingBody =
    "{\"error\":false, \"ret\":\"Servidor Ativo e aguardando instru\xC3\xA7\xC3\xB5"
    "es\"}";

struct Reply {
  int status = 0;  // 0: no answer (closed or timed out)
  std::string head;
  std::string body;
};

// One client connection, byte by byte as we choose.
class Raw {
 public:
  explicit Raw(int port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Raw() { close(fd_); }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;

  bool connected() const { return connected_; }

  // False once the server stopped taking bytes.
  bool send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // The next answer; its body by Content-Length.
  Reply read_reply(std::chrono::milliseconds limit = 20s) {
    Reply r;
    const auto deadline = Clock::now() + limit;
    size_t end;
    while ((end = in_.find("\r\n\r\n")) == std::string::npos) {
      if (!fill(deadline)) return r;
    }
    r.head = in_.substr(0, end + 2);
    in_.erase(0, end + 4);
    r.status = std::atoi(r.head.c_str() + 9);
    size_t length = 0;
    const auto cl = r.head.find("Content-Length: ");
    if (cl != std::string::npos) length = std::strtoul(r.head.c_str() + cl + 16, nullptr, 10);
    const bool head_request = r.head.find("Accept-Ranges") != std::string::npos;
    if (head_request) length = 0;
    while (in_.size() < length) {
      if (!fill(deadline)) break;
    }
    r.body = in_.substr(0, length);
    in_.erase(0, std::min(length, in_.size()));
    return r;
  }

  // True when the server closed the connection (reading to its end) within `limit`.
  bool closed_within(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (fill(deadline)) {
    }
    return eof_;
  }

  // Nothing arrived and the connection is still open right now.
  bool open_now() {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 0;
  }

 private:
  bool fill(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[65536];
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    in_.append(buf, static_cast<size_t>(n));
    return true;
  }

  int fd_;
  bool connected_ = false;
  bool eof_ = false;
  std::string in_;
};

std::string get(const std::string& target, const std::string& extra = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

class LimitsTest : public ::testing::Test {
 protected:
  void start(tavrino::HttpLimits limits = {}) {
    tavrino::Settings s;
    s.listen_port = 0;
    server_ = std::make_unique<tavrino::CommandServer>(s, limits);
    server_->set_log_sink([this](const std::vector<std::string>& lines) {
      std::lock_guard lock(mutex_);
      words_.push_back(lines[4]);
    });
    server_->start();
    port_ = server_->port();
    base_ = "http://127.0.0.1:" + std::to_string(port_);
  }
  void TearDown() override {
    if (server_) server_->stop();
  }
  std::vector<std::string> words() {
    std::lock_guard lock(mutex_);
    return words_;
  }
  static std::string logged(const std::string& word) {
    return "Fun\xC3\xA7\xC3\xA3o Requisitada '" + word + "'";
  }

  std::unique_ptr<tavrino::CommandServer> server_;
  int port_ = 0;
  std::string base_;
  std::mutex mutex_;
  std::vector<std::string> words_;
};

}  // namespace

// A receipt is often longer than 8 KiB; up to 1 MiB of it works by GET and by POST.
TEST_F(LimitsTest, LongRequestsUpTo1MiB) {
  start();
  std::mutex received_mutex;
  std::string received;
  auto take = [&] {
    std::lock_guard lock(received_mutex);
    return std::exchange(received, {});
  };
  server_->set_command("download", [&](const tavrino::RequestValues& v, tavrino::CommandReply&) {
    std::lock_guard lock(received_mutex);
    received = tavrino::value_at(v, 1);
  });
  const std::string form = "Content-Type: application/x-www-form-urlencoded";
  for (const size_t size : {size_t{9000}, size_t{(1 << 20) - 64}}) {
    SCOPED_TRACE(size);
    const std::string markup(size, 'm');
    auto r = http_request("POST", base_ + "/velmor", {form}, "c=download&m=" + markup);
    EXPECT_EQ(r.status, 200) << r.error;
    EXPECT_TRUE(take() == markup);
    // (curl sends no request line that long)
    Raw conn(port_);
    conn.send(get("/velmor?c=download&m=" + markup));
    EXPECT_EQ(conn.read_reply().status, 200);
    EXPECT_TRUE(take() == markup);
  }
  const size_t logged_before = words().size();

  // Beyond that: refused, and the connection ends.
  Raw big_body(port_);
  big_body.send(
      "POST /velmor HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
      "application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string((1 << 20) + 1) + "\r\n\r\nc=ping");
  EXPECT_EQ(big_body.read_reply().status, 413);
  EXPECT_TRUE(big_body.closed_within(20s));
  Raw big_target(port_);
  big_target.send(get("/velmor?c=ping&m=" + std::string((1 << 20) + 9000, 'm')));
  EXPECT_EQ(big_target.read_reply().status, 414);
  EXPECT_TRUE(big_target.closed_within(20s));
  EXPECT_EQ(words().size(), logged_before);
}

// Connections that trickle their request in, or say nothing, delay no one and are closed at
// their deadline.
TEST_F(LimitsTest, SlowAndIdleConnectionsDelayNoOne) {
  tavrino::HttpLimits limits;
  limits.request_timeout = 4s;
  limits.idle_timeout = 2s;
  start(limits);

  std::vector<std::unique_ptr<Raw>> slow, idle;
  for (int i = 0; i < 16; ++i) {
    slow.push_back(std::make_unique<Raw>(port_));
    idle.push_back(std::make_unique<Raw>(port_));
    ASSERT_TRUE(slow.back()->connected());
  }
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    const std::string request = get("/velmor?c=slow");
    for (size_t i = 0; !stop && i < request.size(); ++i) {
      for (auto& c : slow) c->send(request.substr(i, 1));
      std::this_thread::sleep_for(100ms);
    }
  });
  const auto r = http_request("GET", base_ + "/velmor?cmd=ping");
  const bool slow_still_open = slow.front()->open_now();
  EXPECT_EQ(r.body, kPingBody) << r.error;
  EXPECT_TRUE(slow_still_open);  // answered while they were still sending

  // The whole request has one deadline, the wait for a request another.
  for (auto& c : slow) EXPECT_TRUE(c->closed_within(30s));
  for (auto& c : idle) EXPECT_TRUE(c->closed_within(30s));
  stop = true;
  trickle.join();
  EXPECT_EQ(words(), std::vector<std::string>{logged("ping")});

  // A kept-alive connection is served again and then closed when idle.
  Raw kept(port_);
  kept.send(get("/velmor?cmd=ping"));
  EXPECT_EQ(kept.read_reply().body, kPingBody);
  kept.send(get("/velmor?cmd=ping"));
  EXPECT_EQ(kept.read_reply().body, kPingBody);
  EXPECT_TRUE(kept.closed_within(30s));
}

// Past the cap the connection idle the longest makes room for the new one.
TEST_F(LimitsTest, ConnectionCapClosesTheOldestIdleFirst) {
  tavrino::HttpLimits limits;
  limits.max_connections = 4;
  // Only the cap may close a connection here, however slowly a loaded machine runs the test.
  limits.idle_timeout = std::chrono::minutes(5);
  limits.request_timeout = std::chrono::minutes(5);
  start(limits);
  Raw busy(port_);  // the oldest, but in the middle of a request
  busy.send("GET /velmor?cmd=ping HTTP/1.1\r\n");
  std::vector<std::unique_ptr<Raw>> idle;
  for (int i = 0; i < 3; ++i) {
    idle.push_back(std::make_unique<Raw>(port_));
    idle.back()->send(get("/velmor?cmd=ping"));
    EXPECT_EQ(idle.back()->read_reply().status, 200);
  }
  Raw newcomer(port_);
  newcomer.send(get("/velmor?cmd=ping"));
  EXPECT_EQ(newcomer.read_reply().body, kPingBody);
  EXPECT_TRUE(idle[0]->closed_within(20s));
  for (size_t i = 1; i < idle.size(); ++i) {
    idle[i]->send(get("/velmor?cmd=ping"));
    EXPECT_EQ(idle[i]->read_reply().status, 200) << i;
  }
  busy.send("Host: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(busy.read_reply().status, 200);
}

// The header block is capped; what comes beyond is not kept.
TEST_F(LimitsTest, HeaderBlockOver64KiBIs431) {
  start();
  struct Case {
    const char* what;
    std::string fields;
  } cases[] = {
      {"one long field", "X-A: " + std::string(70 << 10, 'a') + "\r\n"},
      {"many fields",
       [] {
         std::string f;
         for (int i = 0; i < 20000; ++i) f += "X: y\r\n";
         return f;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Raw conn(port_);
    conn.send(get("/velmor?cmd=ping", c.fields));
    EXPECT_EQ(conn.read_reply().status, 431);
    EXPECT_TRUE(conn.closed_within(20s));
  }
  // A block that never ends: the server stops reading long before 80 MB.
  Raw endless(port_);
  std::thread reader([&] {
    const auto r = endless.read_reply();
    EXPECT_EQ(r.status, 431);
  });
  endless.send("GET /velmor?cmd=ping HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  const std::string chunk = "X-Fill: " + std::string(8192, 'f') + "\r\n";
  size_t sent = 0;
  while (sent < (80u << 20) && endless.send(chunk)) sent += chunk.size();
  reader.join();
  EXPECT_LT(sent, 80u << 20);
  EXPECT_TRUE(words().empty());
  // Fine header blocks under the cap are served.
  Raw fine(port_);
  fine.send(get("/velmor?cmd=ping", "X-A: " + std::string(60 << 10, 'a') + "\r\n"));
  EXPECT_EQ(fine.read_reply().body, kPingBody);
}

// Every body is read, whatever the method, so that none is read as the next request; a length
// that is malformed or conflicting ends the connection with 400.
TEST_F(LimitsTest, StrictFraming) {
  start();
  const std::string smuggled = get("/velmor?c=smuggled");
  for (const char* method : {"GET", "OPTIONS", "PROPFIND", "DELETE", "HEAD"}) {
    SCOPED_TRACE(method);
    Raw conn(port_);
    conn.send(std::string(method) + " /velmor?c=first HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
              "Content-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled +
              get("/velmor?c=second"));
    EXPECT_EQ(conn.read_reply().status, 200);
    EXPECT_EQ(conn.read_reply().status, 200);
  }
  Raw chunked(port_);
  chunked.send(
      "POST /velmor HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n\r\n"
      "3\r\nc=p\r\n3\r\ning\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.read_reply().body, kPingBody);

  const std::string post = "POST /velmor?c=framed HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const char* bad[] = {
      "Content-Length: 6\r\nContent-Length: 7\r\n\r\nc=ping",
      "Content-Length: 6\r\nContent-Length: 6\r\n\r\nc=ping",
      "Content-Length: 6, 6\r\n\r\nc=ping",
      "Content-Length: +6\r\n\r\nc=ping",
      "Content-Length: -1\r\n\r\nc=ping",
      "Content-Length: 0x6\r\n\r\nc=ping",
      "Content-Length: 6\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nc=ping\r\n0\r\n\r\n",
      "Transfer-Encoding: chunked\r\nContent-Length: 6\r\n\r\n6\r\nc=ping\r\n0\r\n\r\n",
      "Transfer-Encoding: gzip\r\n\r\nc=ping",
      "Transfer-Encoding: chunked\r\n\r\nzz\r\nc=ping\r\n0\r\n\r\n",
  };
  for (const char* tail : bad) {
    SCOPED_TRACE(tail);
    Raw conn(port_);
    conn.send(post + tail + get("/velmor?c=after"));
    EXPECT_EQ(conn.read_reply().status, 400);
    EXPECT_TRUE(conn.closed_within(20s));
  }
  Raw garbage(port_);
  garbage.send("HELLO\r\n\r\n");
  EXPECT_EQ(garbage.read_reply().status, 400);
  EXPECT_TRUE(garbage.closed_within(20s));

  // The body never ran as a request; of the other methods only GET and HEAD run commands.
  std::vector<std::string> expected;
  for (const char* method : {"GET", "OPTIONS", "PROPFIND", "DELETE", "HEAD"}) {
    if (std::string(method) == "GET" || std::string(method) == "HEAD") {
      expected.push_back(logged("first"));
    }
    expected.push_back(logged("second"));
  }
  expected.push_back(logged("ping"));
  EXPECT_EQ(words(), expected);
}

// A command that takes its time holds the next command, never the connections: preflights and
// refusals are answered meanwhile.
TEST_F(LimitsTest, LongCommandDelaysNoOtherAnswer) {
  start();
  std::mutex m;
  std::condition_variable cv;
  bool release = false, entered = false;
  server_->set_command("download", [&](const tavrino::RequestValues&, tavrino::CommandReply&) {
    std::unique_lock lock(m);
    entered = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  });
  std::thread slow([&] { http_request("GET", base_ + "/velmor?c=download"); });
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, 20s, [&] { return entered; }));
  }
  const auto preflight = http_request("OPTIONS", base_ + "/velmor");
  const auto refused = http_request("GET", base_ + "/velmor?cmd=ping", {"Host: evil.example"});
  const auto other = http_request("GET", base_ + "/outro");
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  slow.join();
  EXPECT_EQ(preflight.header("Access-Control-Allow-Methods"), "POST");
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(other.status, 200);
}
