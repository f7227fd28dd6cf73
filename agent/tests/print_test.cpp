// Receipts and labels reaching real printers' stand-ins: a pseudo-terminal behind COM3, and a
// private CUPS server whose raw queue forwards to a socket this test listens on.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "http_client.h"
#include "label/label_job.h"
#include "platform/raw_printer.h"
#include "receipt/receipt_job.h"
#include "server/command_server.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

fs::path fresh_dir(const std::string& name) {
  auto dir = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Reads until `want` bytes came or nothing more arrives for a while.
std::string read_some(int fd, size_t want, std::chrono::milliseconds quiet = 3000ms) {
  std::string got;
  char buf[4096];
  while (got.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) break;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

int listen_loopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0) return -1;
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

int free_port() {
  int port = 0;
  const int fd = listen_loopback(port);
  close(fd);
  return port;
}

std::string hex(const std::string& s) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
    out += ' ';
  }
  return out;
}

std::unique_ptr<tavrino::CommandServer> start_server(int ipp_port, std::vector<std::string>* log) {
  tavrino::Settings s;
  s.listen_port = 0;
  s.share_ipp_port = ipp_port;
  auto server = std::make_unique<tavrino::CommandServer>(s);
  server->set_log_sink([log](const std::vector<std::string>& lines) {
    if (log) log->insert(log->end(), lines.begin(), lines.end());
  });
  server->start();
  return server;
}

std::string url(const tavrino::CommandServer& server, const std::string& query) {
  return "http://127.0.0.1:" + std::to_string(server.port()) + "/velmor?" + query;
}

}  // namespace

TEST(PrintToPort, ReceiptReachesThePseudoTerminalBehindCom3Unchanged) {
  int master = -1, slave = -1;
  char slave_name[256];
  ASSERT_EQ(openpty(&master, &slave, slave_name, nullptr, nullptr), 0);
  const auto devices = fresh_dir("tavrino-devices");
  fs::create_symlink(slave_name, devices / "com3");
  setenv("TAVRINO_DEVICES", devices.c_str(), 1);

  std::vector<std::string> log;
  auto server = start_server(631, &log);
  // %E7 arrives as one character per byte and must leave as E7; LF and CR stay as sent.
  const auto r =
      http_request("GET", url(*server,
                              "c=imprimir&f=EPSON&p=COM3&m=ESC_INICIO_DE_LINHA%5CnPre%E7o%0A1%5Cn"
                              "ESC_FIM_DE_LINHA%5CnESC_GUILHOTINA"));
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.body, "{\"error\":false, \"ret\":\"Impressao realizada com Sucesso!\"}");
  const std::string want = tavrino::receipt_job(tavrino::PrinterFamily::EscPos,
                                                "ESC_INICIO_DE_LINHA\\nPre\xC3\xA7o\n1\\n"
                                                "ESC_FIM_DE_LINHA\\nESC_GUILHOTINA") +
                           "\r\n\r\n";
  EXPECT_NE(want.find("Pre\xE7o\n1"), std::string::npos);
  EXPECT_EQ(hex(read_some(master, want.size())), hex(want));
  EXPECT_EQ(log.size(), 9u);

  // A port whose device is missing fails the command and logs nothing.
  fs::create_symlink(devices / "nothing-here", devices / "com4");
  const auto missing = http_request("GET", url(*server, "c=imprimir&f=&p=COM4&m=x"));
  EXPECT_EQ(missing.status, 500);
  EXPECT_NE(missing.body.find("COM4"), std::string::npos) << missing.body;
  EXPECT_EQ(log.size(), 9u);

  server->stop();
  close(master);
  close(slave);
  fs::remove_all(devices);
}

// The README's curl example, with a receipt longer than 8 KiB sent as a form.
TEST(PrintToPort, ReadmeCurlExampleWithALongReceipt) {
  int master = -1, slave = -1;
  char slave_name[256];
  ASSERT_EQ(openpty(&master, &slave, slave_name, nullptr, nullptr), 0);
  const auto devices = fresh_dir("tavrino-devices-long");
  fs::create_symlink(slave_name, devices / "com3");
  setenv("TAVRINO_DEVICES", devices.c_str(), 1);
  auto server = start_server(631, nullptr);

  std::string markup = "ESC_INICIO_DE_LINHA\\n";
  while (markup.size() < 9000) markup += "Item 0001 Pao frances 10 x R$ 0,90\\n";
  markup += "ESC_FIM_DE_LINHA\\nESC_GUILHOTINA";
  const std::string want =
      tavrino::receipt_job(tavrino::PrinterFamily::EscPos, markup) + "\r\n\r\n";
  std::string printed;
  std::thread printer([&] { printed = read_some(master, want.size()); });
  const std::string command =
      "curl -s --noproxy '*' 'http://127.0.0.1:" + std::to_string(server->port()) +
      "/velmor' --data-urlencode 'c=imprimir' --data-urlencode 'f=EPSON' "
      "--data-urlencode 'p=COM3' --data-urlencode 'm=" +
      markup + "'";
  FILE* curl = popen(command.c_str(), "r");
  ASSERT_NE(curl, nullptr);
  std::string body;
  char buf[512];
  for (size_t n; (n = fread(buf, 1, sizeof buf, curl)) > 0;) body.append(buf, n);
  EXPECT_EQ(pclose(curl), 0);
  printer.join();
  EXPECT_EQ(body, "{\"error\":false, \"ret\":\"Impressao realizada com Sucesso!\"}");
  EXPECT_TRUE(printed == want) << printed.size() << " of " << want.size() << " bytes";

  server->stop();
  close(master);
  close(slave);
  fs::remove_all(devices);
}

// A QR value longer than a QR code holds fails the command before anything is sent.
TEST(PrintToPort, TooLongQrValueSendsNothing) {
  const auto devices = fresh_dir("tavrino-devices-qr");
  std::ofstream(devices / "printer.bin").close();
  fs::create_symlink(devices / "printer.bin", devices / "com6");
  setenv("TAVRINO_DEVICES", devices.c_str(), 1);
  std::vector<std::string> log;
  auto server = start_server(631, &log);
  const auto r = http_request(
      "GET",
      url(*server, "c=imprimir&f=EPSON&p=COM6&m=ESC_INICIO_DE_LINHA%5CnESC_QRCODE_INICIO%5Cn" +
                       std::string(70000, 'q') + "%5CnESC_QRCODE_FIM"));
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body,
            "Valor do QR Code longo demais: 70000 bytes (um QR Code comporta at\xC3\xA9 2953)");
  server->stop();
  EXPECT_EQ(fs::file_size(devices / "printer.bin"), 0u);
  EXPECT_TRUE(log.empty());
  fs::remove_all(devices);
}

// A printer that stops taking bytes fails the job within the time limit instead of holding the
// command lock for ever.
TEST(PrintToPort, StoppedPrinterFailsInTime) {
  int master = -1, slave = -1;
  char slave_name[256];
  ASSERT_EQ(openpty(&master, &slave, slave_name, nullptr, nullptr), 0);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);  // output suspended, as a printer out of paper holds it
  const auto devices = fresh_dir("tavrino-devices-stopped");
  fs::create_symlink(slave_name, devices / "com5");
  setenv("TAVRINO_DEVICES", devices.c_str(), 1);

  platform::RawPrintOptions options;
  options.timeout_seconds = 1;
  try {
    platform::write_raw("COM5", std::string(64 * 1024, 'x'), options);
    ADD_FAILURE() << "a stopped printer took the whole job";
  } catch (const platform::RawPrintError& e) {
    EXPECT_NE(std::string(e.what()).find("COM5"), std::string::npos) << e.what();
  }

  close(master);
  close(slave);
  fs::remove_all(devices);
}

// A private cupsd on a loopback port with one raw queue, "queue", whose device is a socket this
// fixture listens on; capture() returns the bytes of one job.
class CupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists("/usr/sbin/cupsd")) << "cupsd missing: run scripts/install-deps";
    dir_ = fresh_dir("tavrino-cups");
    listener_ = listen_loopback(device_port_);
    ASSERT_GE(listener_, 0);
    cups_port_ = free_port();
    for (const char* sub : {"root", "spool", "cache", "state", "tmp", "log"})
      fs::create_directories(dir_ / sub);
    std::ofstream(dir_ / "root/cups-files.conf")
        << "User lp\nGroup lp\nSystemGroup root\n"
        << "ServerRoot " << (dir_ / "root").string() << "\nRequestRoot "
        << (dir_ / "spool").string() << "\nCacheDir " << (dir_ / "cache").string() << "\nStateDir "
        << (dir_ / "state").string() << "\nTempDir " << (dir_ / "tmp").string() << "\nAccessLog "
        << (dir_ / "log/access_log").string() << "\nErrorLog " << (dir_ / "log/error_log").string()
        << "\nPageLog " << (dir_ / "log/page_log").string() << "\nPrintcap "
        << (dir_ / "printcap").string() << "\n";
    std::ofstream(dir_ / "root/cupsd.conf")
        << "Listen 127.0.0.1:" << cups_port_ << "\nLogLevel warn\nBrowsing Off\n"
        << "BrowseLocalProtocols none\nDefaultAuthType None\nWebInterface No\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream(dir_ / "root/printers.conf")
        << "<Printer queue>\nState Idle\nAccepting Yes\nShared Yes\nDeviceURI socket://127.0.0.1:"
        << device_port_ << "\n</Printer>\n";
    // cupsd drops to lp, which must reach its folders.
    if (geteuid() == 0) {
      if (passwd* lp = getpwnam("lp")) {
        for (const auto& e : fs::recursive_directory_iterator(dir_))
          lchown(e.path().c_str(), lp->pw_uid, lp->pw_gid);
        chown(dir_.c_str(), lp->pw_uid, lp->pw_gid);
      }
    }
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);

    cupsd_ = fork();
    if (cupsd_ == 0) {
      const std::string conf = (dir_ / "root/cupsd.conf").string();
      const std::string files = (dir_ / "root/cups-files.conf").string();
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
      _exit(127);
    }
    // Ready when it accepts connections.
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    bool up = false;
    while (!up && std::chrono::steady_clock::now() < deadline) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(cups_port_));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      close(fd);
      if (!up) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(up) << "cupsd did not start; see " << (dir_ / "log/error_log");
  }

  void TearDown() override {
    if (cupsd_ > 0) {
      kill(cupsd_, SIGTERM);
      waitpid(cupsd_, nullptr, 0);
    }
    if (listener_ >= 0) close(listener_);
    if (HasFailure()) {
      std::ifstream log(dir_ / "log/error_log");
      std::cerr << "cupsd error_log:\n" << log.rdbuf();
    }
    fs::remove_all(dir_);
  }

  // The bytes of the next job the queue sends to its device.
  std::string capture() {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) return "(no job reached the device)";
    const int fd = accept(listener_, nullptr, nullptr);
    std::string got;
    char buf[4096];
    for (;;) {
      pollfd q{fd, POLLIN, 0};
      if (poll(&q, 1, 15000) <= 0) break;
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return got;
  }

  fs::path dir_;
  int listener_ = -1, device_port_ = 0, cups_port_ = 0;
  pid_t cupsd_ = -1;
};

TEST_F(CupsTest, LabelJobReachesTheSharedQueue) {
  std::vector<std::string> log;
  auto server = start_server(cups_port_, &log);
  const auto r = http_request("GET", url(*server,
                                         "c=imprimir_argox&l=1911A0800200020P%E7o;E;&s=queue&"
                                         "h=127.0.0.1&t=H10&e=Q0001"));
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.body, "{\"error\":false, \"ret\":\"Impressao de Etiquetas realizada com Sucesso!\"}");
  const std::string want = tavrino::label_job("1911A0800200020P\xC3\xA7o;E;", "H10", "Q0001");
  EXPECT_EQ(hex(capture()), hex(want));
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log[7], "Impressora Argox: \\\\127.0.0.1\\queue");
  EXPECT_EQ(log[8], "Temperatura de Impress\xC3\xA3o da Argox: H10");

  // Host and share swapped name another printer, which this server does not have.
  const auto swapped =
      http_request("GET", url(*server, "c=imprimir_argox&l=A&s=127.0.0.1&h=queue&t=&e="));
  EXPECT_EQ(swapped.status, 500);
  EXPECT_NE(swapped.body.find("\\\\queue\\127.0.0.1"), std::string::npos) << swapped.body;
  EXPECT_EQ(log.size(), 9u);
}

TEST_F(CupsTest, ReceiptToShareAndMissingQueue) {
  std::vector<std::string> log;
  auto server = start_server(cups_port_, &log);
  const auto r = http_request(
      "GET", url(*server,
                 "c=imprimir&f=VORTEK&p=%5C%5C127.0.0.1%5Cqueue&"
                 "m=ESC_QRCODE_INICIO%5Cnhttps://nfce.example/?p=1%5CnESC_QRCODE_FIM"));
  EXPECT_EQ(r.status, 200) << r.body;
  const std::string want =
      tavrino::receipt_job(tavrino::PrinterFamily::Vortek,
                           "ESC_QRCODE_INICIO\\nhttps://nfce.example/?p=1\\nESC_QRCODE_FIM") +
      "\r\n\r\n";
  EXPECT_EQ(hex(capture()), hex(want));

  const auto missing = http_request("GET", url(*server, "c=imprimir&f=&p=//127.0.0.1/nenhuma&m=x"));
  EXPECT_EQ(missing.status, 500);
  EXPECT_NE(missing.body.find("//127.0.0.1/nenhuma"), std::string::npos) << missing.body;
  EXPECT_EQ(log.size(), 9u);
}

TEST(PrintToShare, UnreachableServerFails) {
  std::vector<std::string> log;
  auto server = start_server(free_port(), &log);
  const auto r = http_request("GET", url(*server, "c=imprimir&f=&p=%5C%5C127.0.0.1%5Cq&m=x"));
  EXPECT_EQ(r.status, 500);
  EXPECT_NE(r.body.find("\\\\127.0.0.1\\q"), std::string::npos) << r.body;
  EXPECT_TRUE(log.empty());
}

// A share name with a blank goes into the IPP request encoded once; a server that closes without
// answering fails the job with what happened.
TEST(PrintToShare, ShareNameEncodedOnceAndSilentServer) {
  int port = 0;
  const int listener = listen_loopback(port);
  ASSERT_GE(listener, 0);
  std::vector<std::string> log;
  auto server = start_server(port, &log);
  HttpReply r;
  std::thread client([&] {
    r = http_request("GET", url(*server, "c=imprimir&f=&p=%5C%5C127.0.0.1%5CEPSON%20TM-T20&m=x"));
  });
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 30000), 1);
  const int fd = accept(listener, nullptr, nullptr);
  std::string head;
  while (head.find("\r\n\r\n") == std::string::npos) {
    const std::string more = read_some(fd, 1, 15000ms);
    if (more.empty()) break;
    head += more;
  }
  EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /printers/EPSON%20TM-T20 HTTP/1.1");
  close(fd);
  client.join();
  close(listener);
  EXPECT_EQ(r.status, 500);
  // What happened depends on how far the request got: the library's words or the closed
  // connection's, never an empty one.
  const std::string prefix =
      "N\xC3\xA3o foi poss\xC3\xADvel imprimir em \\\\127.0.0.1\\EPSON TM-T20: ";
  EXPECT_EQ(r.body.rfind(prefix, 0), 0u) << r.body;
  EXPECT_GT(r.body.size(), prefix.size() + 5) << r.body;
  EXPECT_EQ(r.body.find("basic_string"), std::string::npos) << r.body;
  EXPECT_TRUE(log.empty());
}
