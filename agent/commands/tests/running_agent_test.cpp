// download and assina_A3 through the running agent, with curl as the web page's stand-in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "base64.h"
#include "support/test_pki.h"

namespace fs = std::filesystem;
using namespace tavrino;

namespace {

using testkit::read_file;

class RunningAgent : public ::testing::Test {
 protected:
  void SetUp() override {
    company_ =
        testkit::make_identity("COMERCIO DE PECAS SAO JOAO LTDA", "11222333000181", 0x5A5A01);
    token_ = std::make_unique<testkit::SoftHsmToken>();
    token_->import(company_, "01");

    files_.Get("/nfce65.xml", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(read_file(fs::path(TAVRINO_TEST_DATA) / "nfce65.xml"), "application/xml");
    });
    files_port_ = files_.bind_to_any_port("127.0.0.1");
    files_thread_ = std::thread([this] { files_.listen_after_bind(); });
    while (!files_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // The agent's own folder: its settings, the certificate settings with a password saved in
    // the clear by an earlier version, and the NFC-e address table.
    std::ofstream(home_.path() / "Tavrino.ini")
        << "[servidor]\nporta=0\nendereco=127.0.0.1\n[download]\nservidores_permitidos=127.0.0.1\n"
           "[certificado]\nmodulos_pkcs11=p11-kit-proxy.so\n";  // reaches the token through its
                                                                // registration
    std::ofstream(home_.path() / "Certificado.txt", std::ios::binary)
        << company_.serial_hex << "|31/12/2027|" << testkit::SoftHsmToken::kPin << "|";
    fs::copy_file(TAVRINO_NFCE_URLS, home_.path() / "nfce_urls.csv");
    start_agent();
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (err_ >= 0) close(err_);
    files_.stop();
    files_thread_.join();
  }

  void start_agent() {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(err[1], 2);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);  // the request log
      close(err[0]);
      setenv("TAVRINO_HOME", home_.path().c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
      execl(TAVRINO_EXE, TAVRINO_EXE, "--headless", nullptr);
      _exit(127);
    }
    close(err[1]);
    err_ = err[0];
    std::string text;
    std::smatch m;
    char buf[1024];
    while (!std::regex_search(text, m, std::regex(R"(127\.0\.0\.1:(\d+)/velmor)"))) {
      const ssize_t n = read(err_, buf, sizeof buf);
      ASSERT_GT(n, 0) << text;
      text.append(buf, static_cast<size_t>(n));
    }
    base_ = "http://127.0.0.1:" + m[1].str() + "/velmor";
  }

  // curl's status line and body.
  std::pair<int, std::string> curl(const std::string& query) {
    std::string out;
    testkit::run("curl -s -w '\\n%{http_code}' '" + base_ + "?" + query + "'", &out);
    const auto nl = out.rfind('\n');
    return {std::stoi(out.substr(nl + 1)), out.substr(0, nl)};
  }

  std::string file_url() const {
    return "http://127.0.0.1:" + std::to_string(files_port_) + "/nfce65.xml";
  }

  testkit::TempDir home_;
  testkit::TestIdentity company_;
  std::unique_ptr<testkit::SoftHsmToken> token_;
  httplib::Server files_;
  int files_port_ = 0;
  std::thread files_thread_;
  pid_t pid_ = -1;
  int err_ = -1;
  std::string base_;
};

TEST_F(RunningAgent, AssinaA3ReturnsADocumentXmlsec1Verifies) {
  const auto [status, body] =
      curl("a=assina_A3&b=nota.xml&c=" + file_url() + "&d=loja&e=CSC-TESTE&f=000001");
  ASSERT_EQ(status, 200) << body;
  std::smatch m;
  ASSERT_TRUE(
      std::regex_match(body, m, std::regex(R"re(\{"error":false, "ret":"([A-Za-z0-9+/=]+)"\})re")))
      << body;
  const fs::path signed_file = home_.path() / "Xmls" / "loja" / "Assinadas" / "nota.xml";
  EXPECT_EQ(certificate::base64_decode(m[1].str()), read_file(signed_file));

  testkit::write_pem(company_, home_.path() / "k.pem", home_.path() / "c.pem");
  std::string out;
  EXPECT_EQ(testkit::run("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem " +
                             (home_.path() / "c.pem").string() + " " + signed_file.string(),
                         &out),
            0)
      << out;

  const auto [dl_status, dl_body] = curl("a=download&b=baixado.xml&c=" + file_url());
  EXPECT_EQ(dl_status, 200);
  EXPECT_EQ(dl_body,
            R"({"error":false, "ret":"O Donwload do Arquivo foi realizado com sucesso."})");
  EXPECT_TRUE(fs::exists(home_.path() / "Xmls" / "baixado.xml"));
}

TEST_F(RunningAgent, RefusedRequestIsA500WithTheReason) {
  const auto [status, body] = curl("a=assina_A3&b=..%5Cnota.xml&c=" + file_url() + "&d=loja");
  EXPECT_EQ(status, 500);
  EXPECT_NE(body.find("Nome de arquivo inválido"), std::string::npos) << body;
  EXPECT_FALSE(fs::exists(home_.path() / "Xmls"));
}

}  // namespace
