// Measures the command server: ping requests per second at 1 and 64 keep-alive clients against a
// bare HTTP server giving the same answer, and at 200 clients while 100 slow connections trickle
// their requests in; receipt translation speed; idle memory of the headless program. Usage:
// agent_bench [seconds per run, default 2]
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "receipt/receipt_job.h"
#include "server/command_server.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kPingBody =
    "{\"error\":false, \"ret\":\"Servidor Ativo e aguardando instru\xC3\xA7\xC3\xB5"
    "es\"}";

struct Result {
  double per_second;
  long failures;
};

Result hammer(int port, int clients, double seconds) {
  std::atomic<long> done{0}, failed{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&] {
      httplib::Client cli("127.0.0.1", port);
      cli.set_keep_alive(true);
      cli.set_tcp_nodelay(true);
      while (!stop) {
        auto r = cli.Get("/velmor?cmd=ping");
        if (r && r->status == 200 && r->body == kPingBody) {
          ++done;
        } else {
          ++failed;
        }
      }
    });
  }
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  return {done / elapsed, failed.load()};
}

// Connections that send their request one byte a second, as long as they live.
class SlowConnections {
 public:
  SlowConnections(int port, int count) {
    for (int i = 0; i < count; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        fds_.push_back(fd);
      } else {
        close(fd);
      }
    }
    thread_ = std::thread([this] {
      const std::string request = "GET /velmor?cmd=ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
      for (size_t i = 0; !stop_; i = (i + 1) % request.size()) {
        for (int fd : fds_) ::send(fd, &request[i], 1, MSG_NOSIGNAL);
        for (int t = 0; t < 10 && !stop_; ++t)
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  ~SlowConnections() {
    stop_ = true;
    thread_.join();
    for (int fd : fds_) close(fd);
  }

 private:
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The same answer with nothing of ours in between: no values, no lock, no log.
struct BareServer {
  httplib::Server http;
  std::thread thread;
  int port = 0;
  BareServer() {
    http.new_task_queue = [] { return new httplib::ThreadPool(16); };
    http.set_keep_alive_max_count(100);
    http.set_keep_alive_timeout(5);
    http.set_tcp_nodelay(true);
    http.Get(".*", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Cache-Control", "no-cache");
      res.set_content(kPingBody, "application/json; charset=UTF-8");
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
  }
  ~BareServer() {
    http.stop();
    thread.join();
  }
};

void bench_ping(double seconds) {
  tavrino::Settings s;
  s.listen_port = 0;
  tavrino::CommandServer agent(s);
  agent.set_log_sink([](const std::vector<std::string>&) {});
  agent.start();
  BareServer bare;
  auto report = [](const char* what, Result a, Result b) {
    std::printf("ping, %s: agent %8.0f req/s (%ld failed), bare %8.0f req/s (%ld failed), ", what,
                a.per_second, a.failures, b.per_second, b.failures);
    if (b.per_second > 0) {
      std::printf("agent/bare %.2f\n", a.per_second / b.per_second);
    } else {
      std::printf("the bare server answered nothing\n");
    }
  };
  // Short turns taken in alternation, so that a busy neighbour on the machine weighs on both.
  auto alternate = [&](int clients, Result& a, Result& b) {
    constexpr int kTurns = 5;
    a = b = {0, 0};
    for (int turn = 0; turn < kTurns; ++turn) {
      const auto x = hammer(agent.port(), clients, seconds / kTurns);
      const auto y = hammer(bare.port, clients, seconds / kTurns);
      a.per_second += x.per_second / kTurns;
      a.failures += x.failures;
      b.per_second += y.per_second / kTurns;
      b.failures += y.failures;
    }
  };
  for (int clients : {1, 64}) {
    Result a, b;
    alternate(clients, a, b);
    report((std::to_string(clients) + " keep-alive clients").c_str(), a, b);
  }
  Result a, b;
  {
    SlowConnections slow(agent.port(), 100);
    a = hammer(agent.port(), 200, seconds);
  }
  {
    SlowConnections slow(bare.port, 100);
    b = hammer(bare.port, 200, seconds);
  }
  report("200 keep-alive clients, 100 slow connections open", a, b);
  // The agent with the slow connections against the bare server without them.
  const Result quiet_bare = hammer(bare.port, 200, seconds);
  report("200 clients, agent with 100 slow connections open, bare without", a, quiet_bare);
  agent.stop();
}

void bench_receipt() {
  std::string markup;
  while (markup.size() < (1 << 20)) {
    markup +=
        "ESC_INICIO_DE_LINHA\\nPre\xC3\xA7o do p\xC3\xA3o franc\xC3\xAAs   R$ 12,90\\n"
        "ESC_FIM_DE_LINHA\\nESC_TXT_BOLD\\nTOTAL 1.234,56\\nESC_FIM_DE_LINHA\\n";
  }
  markup += "ESC_QRCODE_INICIO\\nhttps://nfce.example/qrcode?p=123|2|1|1|ABCDEF\\nESC_QRCODE_FIM";
  size_t bytes = 0;
  const auto start = Clock::now();
  int rounds = 0;
  while (Clock::now() - start < std::chrono::seconds(2)) {
    bytes +=
        tavrino::receipt_job(tavrino::PrinterFamily::EscPos, markup).size() > 0 ? markup.size() : 0;
    ++rounds;
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("receipt translation: %.1f MB/s of markup (%d rounds of %.2f MB)\n",
              bytes / elapsed / 1e6, rounds, markup.size() / 1e6);
}

void bench_idle_rss(const std::string& exe) {
  const fs::path home = fs::temp_directory_path() / ("tavrino-bench-" + std::to_string(getpid()));
  fs::create_directories(home);
  std::ofstream(home / "Tavrino.ini") << "[servidor]\nporta=0\n";
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TAVRINO_HOME", home.c_str(), 1);
    freopen("/dev/null", "w", stderr);
    execl(exe.c_str(), exe.c_str(), "--headless", nullptr);
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0 || line.rfind("Threads:", 0) == 0)
      std::printf("idle Tavrino --headless %s\n", line.c_str());
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  fs::remove_all(home);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  std::printf("cores: %u\n", std::thread::hardware_concurrency());
  bench_ping(seconds);
  bench_receipt();
  bench_idle_rss((fs::path(argv[0]).parent_path() / "Tavrino").string());
}
