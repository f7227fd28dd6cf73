// Test support: a private CA with code-signing certificates made by the openssl tool, detached CMS
// signatures of files, and a loopback web server serving a folder.
#pragma once

#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace testsupport {

namespace fs = std::filesystem;

inline const std::string kPublisher = "Tavrino Sistemas Ltda";

enum class Signer {
  publisher,     // code signing, the configured publisher's name, issued by the test CA
  other_name,    // code signing, issued by the test CA to another company
  server_usage,  // the publisher's name, but only TLS server usage
  untrusted,     // the publisher's name and code signing, self-signed (no trusted issuer)
};

inline void run(const std::string& command) {
  const std::string quiet = command + " >/dev/null 2>&1";
  if (std::system(quiet.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

inline void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A folder under the temporary directory, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& tag) {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class SigningKit {
 public:
  explicit SigningKit(const fs::path& dir) : dir_(dir) {
    fs::create_directories(dir_);
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    run("openssl req -x509" + ec + "-keyout " + p("ca.key") + " -out " + p("ca.pem") +
        " -days 30 -subj '/CN=Tavrino Test CA' -addext basicConstraints=critical,CA:TRUE"
        " -addext keyUsage=critical,keyCertSign,cRLSign");
    issue("publisher", kPublisher, "codeSigning");
    issue("other", "Outra Empresa Ltda", "codeSigning");
    issue("server", kPublisher, "serverAuth");
    write_file(
        dir_ / "self.ext",
        "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=codeSigning\n");
    run("openssl req -x509" + ec + "-keyout " + p("untrusted.key") + " -out " + p("untrusted.pem") +
        " -days 30 -subj '/CN=" + kPublisher + "' -addext " + "extendedKeyUsage=codeSigning");
  }

  fs::path ca_file() const { return dir_ / "ca.pem"; }

  // Writes file + ".p7s", a detached DER signature of the file's bytes.
  void sign(const fs::path& file, Signer who) const {
    const std::string name = who == Signer::publisher      ? "publisher"
                             : who == Signer::other_name   ? "other"
                             : who == Signer::server_usage ? "server"
                                                           : "untrusted";
    run("openssl cms -sign -binary -md sha256 -in '" + file.string() + "' -signer " +
        p(name + ".pem") + " -inkey " + p(name + ".key") + " -outform DER -out '" + file.string() +
        ".p7s'");
  }

 private:
  std::string p(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

  void issue(const std::string& name, const std::string& cn, const std::string& usage) {
    write_file(dir_ / (name + ".ext"),
               "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
               "extendedKeyUsage=" +
                   usage + "\n");
    run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
        p(name + ".key") + " -out " + p(name + ".csr") + " -subj '/O=Teste/CN=" + cn + "'");
    run("openssl x509 -req -in " + p(name + ".csr") + " -CA " + p("ca.pem") + " -CAkey " +
        p("ca.key") + " -CAcreateserial -days 30 -out " + p(name + ".pem") + " -extfile " +
        p(name + ".ext"));
  }

  fs::path dir_;
};

// Serves a folder over HTTP on a free loopback port; stopped and joined on every exit path.
class FolderServer {
 public:
  explicit FolderServer(const fs::path& root) {
    server_.set_mount_point("/", root.string());
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FolderServer() {
    server_.stop();
    thread_.join();
  }
  FolderServer(const FolderServer&) = delete;
  FolderServer& operator=(const FolderServer&) = delete;
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace testsupport
