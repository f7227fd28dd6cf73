#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "http_client.h"
#include "server/command_server.h"

namespace fs = std::filesystem;
using Block = std::vector<std::string>;

namespace {

const std::string kOrigin = "https://loja.example";
const std::string kPingBody =
    "{\"error\":false, \"ret\":\"Servidor Ativo e aguardando instru\xC3\xA7\xC3\xB5"
    "es\"}";

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tavrino::Settings s;
    s.listen_port = 0;
    s.allowed_origins = {kOrigin};
    server_ = std::make_unique<tavrino::CommandServer>(s);
    server_->set_log_sink([this](const Block& lines) {
      std::lock_guard lock(mutex_);
      blocks_.push_back(lines);
    });
    server_->start();
    base_ = "http://127.0.0.1:" + std::to_string(server_->port());
  }
  void TearDown() override { server_->stop(); }

  std::vector<Block> blocks() {
    std::lock_guard lock(mutex_);
    return blocks_;
  }

  std::unique_ptr<tavrino::CommandServer> server_;
  std::string base_;
  std::mutex mutex_;
  std::vector<Block> blocks_;
};

}  // namespace

TEST_F(ServerTest, PingReplyAndLogBlock) {
  const auto r = http_request("GET", base_ + "/velmor?cmd=ping");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, kPingBody);
  EXPECT_EQ(r.header("Cache-Control"), "no-cache");
  EXPECT_EQ(r.header("Content-Type"), "application/json; charset=UTF-8");
  EXPECT_EQ(r.header("Content-Length"), std::to_string(kPingBody.size()));
  EXPECT_FALSE(r.has("Access-Control-Allow-Origin"));
  EXPECT_FALSE(r.has("Content-Encoding"));

  const auto log = blocks();
  ASSERT_EQ(log.size(), 1u);
  const Block& b = log[0];
  ASSERT_EQ(b.size(), 9u);
  EXPECT_EQ(b[0], "");
  EXPECT_EQ(b[1], "Tipo de Conex\xC3\xA3o: GET");
  EXPECT_EQ(b[2], "Codificando ");
  EXPECT_TRUE(std::regex_match(b[3], std::regex(R"(Data / Hora \d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")))
      << b[3];
  EXPECT_EQ(b[4], "Fun\xC3\xA7\xC3\xA3o Requisitada 'ping'");
  EXPECT_EQ(b[5],
            "Resposta do Servidor: Servidor Ativo e aguardando instru\xC3\xA7\xC3\xB5"
            "es");
  EXPECT_EQ(b[6], "Arquivo: ");
  EXPECT_EQ(b[7], "Impressora Argox: ");
  EXPECT_EQ(b[8], "Temperatura de Impress\xC3\xA3o da Argox: ");

  // A page of the web system gets its origin back; the body does not change.
  const auto from_page = http_request("GET", base_ + "/velmor?a=ping", {"Origin: " + kOrigin});
  EXPECT_EQ(from_page.body, kPingBody);
  EXPECT_EQ(from_page.header("Access-Control-Allow-Origin"), kOrigin);
}

TEST_F(ServerTest, RequestsTable) {
  const std::string empty_reply = "{\"error\":false, \"ret\":\"\"}";
  const std::string form = "Content-Type: application/x-www-form-urlencoded";
  struct Case {
    const char* method;
    std::string path;
    std::vector<std::string> headers;
    std::string body;
    long status;
    std::string want_body;
    const char* logged_command;  // nullptr: nothing logged
  } cases[] = {
      {"GET", "/velmor", {}, "", 200, empty_reply, ""},
      {"GET", "/velmor?cmd=nada", {}, "", 200, empty_reply, "nada"},
      {"GET", "/velmor?ping", {}, "", 200, empty_reply, ""},
      {"GET", "/velmor?b=ping&a=x", {}, "", 200, kPingBody, "ping"},
      {"GET", "/velm%6Fr?cmd=ping", {}, "", 200, kPingBody, "ping"},
      {"GET", "/velmor?a=x?y&b=ping", {}, "", 200, empty_reply, "x?y"},  // "?" inside the query
      {"POST", "/velmor?x=y", {form}, "c=ping", 200, kPingBody, "ping"},
      {"HEAD", "/velmor?cmd=ping", {}, "", 200, "", "ping"},
      // a receipt sent by GET is often longer than 8 KiB
      {"GET", "/velmor?a=ping&m=" + std::string(20000, 'x') + "?y", {}, "", 200, kPingBody, "ping"},
      // the gate: nothing runs, nothing is logged
      {"GET", "/VELMOR?cmd=ping", {}, "", 200, "", nullptr},
      {"GET", "/velmor/?cmd=ping", {}, "", 200, "", nullptr},
      {"GET", "/?cmd=ping", {}, "", 200, "", nullptr},
      {"OPTIONS", "/velmor?cmd=ping", {"Origin: " + kOrigin}, "", 200, "", nullptr},
      {"PUT", "/velmor?cmd=ping", {}, "cmd=ping", 200, "", nullptr},
      {"DELETE", "/velmor?cmd=ping", {}, "", 200, "", nullptr},
      {"TRACE", "/velmor?cmd=ping", {}, "", 200, "", nullptr},
      {"PROPFIND", "/velmor?cmd=ping", {}, "", 200, "", nullptr},
      // who may call
      {"GET", "/velmor?cmd=ping", {"Origin: https://evil.example"}, "", 403, "", nullptr},
      {"GET", "/velmor?cmd=ping", {"Origin: null"}, "", 403, "", nullptr},
      {"GET", "/velmor?cmd=ping", {"Host: rebound.example:8081"}, "", 403, "", nullptr},
      {"OPTIONS", "/velmor", {"Host: rebound.example"}, "", 403, "", nullptr},
      {"GET", "/velmor?cmd=ping", {"Sec-Fetch-Site: cross-site"}, "", 403, "", nullptr},
      {"POST", "/velmor", {form, "Sec-Fetch-Site: same-site"}, "c=ping", 403, "", nullptr},
      {"GET", "/velmor?cmd=ping", {"Sec-Fetch-Site: none"}, "", 200, kPingBody, "ping"},
      // failures: 500 with the message, nothing logged
      {"GET",
       "/velmor?c=imprimir&f=&p=C:%5Cboot.ini&m=x",
       {},
       "",
       500,
       "Caminho de impressora recusado: C:\\boot.ini",
       nullptr},
      {"GET",
       "/velmor?c=imprimir_argox&l=A&s=&h=balcao",
       {},
       "",
       500,
       "Nome de impressora recusado: host 'balcao', compartilhamento ''",
       nullptr},
      {"GET",
       "/velmor?c=download&f=a.txt&u=http://x",
       {},
       "",
       500,
       "O comando download n\xC3\xA3o est\xC3\xA1 dispon\xC3\xADvel nesta vers\xC3\xA3o do agente.",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    const size_t before = blocks().size();
    const auto r = http_request(c.method, base_ + c.path, c.headers, c.body);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.want_body);
    const auto log = blocks();
    if (c.logged_command) {
      ASSERT_EQ(log.size(), before + 1);
      EXPECT_EQ(log.back()[1], std::string("Tipo de Conex\xC3\xA3o: ") + c.method);
      EXPECT_EQ(log.back()[4],
                std::string("Fun\xC3\xA7\xC3\xA3o Requisitada '") + c.logged_command + "'");
    } else {
      EXPECT_EQ(log.size(), before);
    }
    if (c.status == 500) {
      EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=UTF-8");
    }
  }
}

TEST_F(ServerTest, PreflightHeaders) {
  struct Case {
    std::vector<std::string> headers;
    std::string allow_origin;  // "" when absent
    bool private_network;
  } cases[] = {
      {{"Origin: " + kOrigin}, kOrigin, false},
      {{"Origin: " + kOrigin, "Access-Control-Request-Private-Network: true"}, kOrigin, true},
      {{"Origin: https://evil.example", "Access-Control-Request-Private-Network: true"}, "", false},
      {{}, "", false},
  };
  for (const auto& c : cases) {
    const auto r = http_request("OPTIONS", base_ + "/velmor?cmd=ping", c.headers);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.header("Access-Control-Allow-Methods"), "POST");
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), c.allow_origin);
    EXPECT_EQ(r.has("Access-Control-Allow-Private-Network"), c.private_network);
  }
  EXPECT_TRUE(blocks().empty());
}

TEST_F(ServerTest, InstalledCommandGetsItsArgumentsAndFillsTheLog) {
  server_->set_command("download", [](const tavrino::RequestValues& v, tavrino::CommandReply& r) {
    r.file = tavrino::value_at(v, 1);
    r.text = "O Donwload do Arquivo foi realizado com sucesso.";
    if (!tavrino::value_at(v, 5).empty()) throw tavrino::CommandFailure("argumento 5 inesperado");
  });
  auto r = http_request("GET", base_ + "/velmor?a=download&b=nota%20fiscal.xml&c=http://x");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body,
            "{\"error\":false, \"ret\":\"O Donwload do Arquivo foi realizado com sucesso.\"}");
  ASSERT_EQ(blocks().size(), 1u);
  EXPECT_EQ(blocks()[0][6], "Arquivo: nota fiscal.xml");

  // A long target reaches the command whole, a "?" inside it included.
  const std::string long_name = std::string(9000, 'n') + "?" + std::string(9000, 'm');
  r = http_request("GET", base_ + "/velmor?a=download&b=" + long_name + "&c=http://x");
  EXPECT_EQ(r.status, 200);
  ASSERT_EQ(blocks().size(), 2u);
  EXPECT_EQ(blocks()[1][6], "Arquivo: " + long_name);

  r = http_request("GET", base_ + "/velmor?a=download&b=x&c=&d=&e=&f=6");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "argumento 5 inesperado");
  EXPECT_EQ(blocks().size(), 2u);

  EXPECT_THROW(server_->set_command("Ping", nullptr), std::invalid_argument);
}

TEST_F(ServerTest, ConcurrentRequestsRunOneAtATimeWithWholeLogBlocks) {
  std::atomic<int> inside{0}, most{0};
  auto enter = [&] {
    const int now = ++inside;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
  };
  server_->set_command("download", [&](const tavrino::RequestValues& v, tavrino::CommandReply& r) {
    enter();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    r.file = tavrino::value_at(v, 1);
    --inside;
  });
  // The sink is slow too: a second request logging meanwhile would show up as overlap.
  server_->set_log_sink([&](const Block& lines) {
    enter();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
      std::lock_guard lock(mutex_);
      blocks_.push_back(lines);
    }
    --inside;
  });
  std::vector<std::thread> clients;
  std::vector<HttpReply> replies(4);
  for (int i = 0; i < 4; ++i) {
    clients.emplace_back([&, i] {
      replies[i] = http_request("GET", base_ + "/velmor?c=download&f=" + std::to_string(i));
    });
  }
  for (auto& t : clients) t.join();
  for (const auto& r : replies) EXPECT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(most.load(), 1);
  const auto log = blocks();
  ASSERT_EQ(log.size(), 4u);
  std::set<std::string> files;
  for (const auto& b : log) {
    ASSERT_EQ(b.size(), 9u);
    files.insert(b[6]);
  }
  EXPECT_EQ(files.size(), 4u);
}

TEST(ServerStart, PortInUseIsAClearError) {
  tavrino::Settings s;
  s.listen_port = 0;
  tavrino::CommandServer first(s);
  first.start();
  s.listen_port = first.port();
  tavrino::CommandServer second(s);
  try {
    second.start();
    FAIL() << "two servers on one port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(std::to_string(s.listen_port)), std::string::npos);
  }
}

// The program itself: creates its settings file, serves, logs each request on standard output.
TEST(Headless, ServesAndLogsOnStandardOutput) {
  const fs::path home =
      fs::temp_directory_path() / ("tavrino-headless-" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  std::ofstream(home / "Tavrino.ini") << "[servidor]\nporta=0\n";
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    setenv("TAVRINO_HOME", home.c_str(), 1);
    execl(TAVRINO_EXE, TAVRINO_EXE, "--headless", nullptr);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  // The start-up line on standard error names the port.
  std::string err_text;
  std::smatch m;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char buf[4096];
  while (!std::regex_search(err_text, m, std::regex(R"(127\.0\.0\.1:(\d+)/velmor)")) &&
         std::chrono::steady_clock::now() < deadline) {
    const ssize_t n = read(err[0], buf, sizeof buf);
    if (n <= 0) break;
    err_text.append(buf, static_cast<size_t>(n));
  }
  ASSERT_TRUE(m.size() == 2) << err_text;
  const std::string base = "http://127.0.0.1:" + m[1].str();
  EXPECT_EQ(http_request("GET", base + "/velmor?cmd=ping").body, kPingBody);
  EXPECT_EQ(http_request("GET", base + "/velmor?cmd=outro").status, 200);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string out_text;
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) out_text.append(buf, n);
  close(out[0]);
  close(err[0]);
  // Two whole blocks of nine lines.
  EXPECT_TRUE(std::regex_match(
      out_text,
      std::regex("\nTipo de Conex\xC3\xA3o: GET\nCodificando \nData / Hora [0-9/: ]+\n"
                 "Fun\xC3\xA7\xC3\xA3o Requisitada 'ping'\nResposta do Servidor: Servidor Ativo "
                 "e aguardando instru\xC3\xA7\xC3\xB5"
                 "es\nArquivo: \nImpressora Argox: \n"
                 "Temperatura de Impress\xC3\xA3o da Argox: \n"
                 "\nTipo de Conex\xC3\xA3o: GET\nCodificando \nData / Hora [0-9/: ]+\n"
                 "Fun\xC3\xA7\xC3\xA3o Requisitada 'outro'\nResposta do Servidor: \nArquivo: \n"
                 "Impressora Argox: \nTemperatura de Impress\xC3\xA3o da Argox: \n")))
      << out_text;
  fs::remove_all(home);
}

// Values reach the log escaped: a line feed in the command word writes no line of its own, and
// NUL or bytes that are not UTF-8 show as escapes.
TEST_F(ServerTest, LogValuesShowControlCharactersEscaped) {
  const std::string form = "Content-Type: application/x-www-form-urlencoded; charset=utf-8";
  struct Case {
    const char* method;
    std::string path;
    std::string body;
    std::string logged;
  } cases[] = {
      {"GET", "/velmor?c=ping%0ATipo+de+Conexao:+GET", "", "ping\\nTipo de Conexao: GET"},
      {"POST", "/velmor", "c=a%00b%FF%C3%A7%0D%09%7F%C2%85%E2%80%A8",
       "a\\x00b\\xFF\xC3\xA7\\r\\t\\x7F\\u0085\\u2028"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + c.body);
    const size_t before = blocks().size();
    const auto r = http_request(
        c.method, base_ + c.path,
        c.body.empty() ? std::vector<std::string>{} : std::vector<std::string>{form}, c.body);
    EXPECT_EQ(r.status, 200);
    const auto log = blocks();
    ASSERT_EQ(log.size(), before + 1);
    ASSERT_EQ(log.back().size(), 9u);
    EXPECT_EQ(log.back()[4], "Fun\xC3\xA7\xC3\xA3o Requisitada '" + c.logged + "'");
    for (const auto& line : log.back()) EXPECT_EQ(line.find_first_of("\r\n", 0), std::string::npos);
  }
}
