#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/download.h"

namespace fs = std::filesystem;
using platform::DownloadError;
using platform::DownloadOptions;

namespace {

// A local HTTP server on a free loopback port, stopped and joined on every exit path.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("conteudo", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "application/octet-stream");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nao existe", "text/plain");
    });
    server_.Get("/to-ok", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://127.0.0.1:" + std::to_string(port_) + "/ok");
    });
    server_.Get("/to-localhost", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://localhost:" + std::to_string(port_) + "/ok");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    dir_ = fs::temp_directory_path() / ("download-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
    fs::remove_all(dir_);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  static DownloadOptions only_loopback_ip() {
    DownloadOptions o;
    o.allowed_hosts = {"127.0.0.1"};
    o.timeout_seconds = 10;
    return o;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  fs::path dir_;
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST_F(DownloadTest, FetchesIntoMemoryAndFollowsAllowedRedirect) {
  EXPECT_EQ(platform::download_to_memory(url("/ok"), only_loopback_ip()), "conteudo");
  EXPECT_EQ(platform::download_to_memory(url("/to-ok"), only_loopback_ip()), "conteudo");
}

TEST_F(DownloadTest, FileAppearsWholeOrNotAtAll) {
  const fs::path dest = dir_ / "arquivo.txt";
  platform::download_to_file(url("/ok"), dest, only_loopback_ip());
  EXPECT_EQ(read_file(dest), "conteudo");

  auto small = only_loopback_ip();
  small.max_bytes = 1000;
  const fs::path big = dir_ / "grande.bin";
  EXPECT_THROW(platform::download_to_file(url("/big"), big, small), DownloadError);
  EXPECT_THROW(platform::download_to_file(url("/missing"), big, small), DownloadError);
  EXPECT_FALSE(fs::exists(big));
  EXPECT_FALSE(fs::exists(dir_ / "grande.bin.part"));
}

TEST_F(DownloadTest, RefusesHostsAndSchemesOutsideTheList) {
  struct Case {
    std::string address;
    const char* why;
  } cases[] = {
      {url("/to-localhost"), "redirect to a host that is not listed"},
      {"http://localhost:" + std::to_string(port_) + "/ok", "host not listed"},
      {"file:///etc/passwd", "not http"},
      {"nada", "not an address"},
  };
  for (const auto& c : cases) {
    try {
      platform::download_to_memory(c.address, only_loopback_ip());
      ADD_FAILURE() << c.why << ": " << c.address;
    } catch (const DownloadError& e) {
      EXPECT_NE(std::string(e.what()).find("Endere"), std::string::npos) << e.what();
    }
  }
}

TEST(DownloadHosts, SubdomainEntries) {
  const std::vector<std::string> allowed = {".tavrino.com.br", "files.example.org"};
  EXPECT_TRUE(platform::host_allowed("tavrino.com.br", allowed));
  EXPECT_TRUE(platform::host_allowed("WWW.Tavrino.com.br", allowed));
  EXPECT_FALSE(platform::host_allowed("eviltavrino.com.br", allowed));
  EXPECT_FALSE(platform::host_allowed("example.org", allowed));
  EXPECT_EQ(platform::url_host("https://Files.Example.org:8443/a?b"), "files.example.org");
}
