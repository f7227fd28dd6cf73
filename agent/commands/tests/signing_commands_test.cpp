#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "base64.h"
#include "pkcs11_store.h"
#include "signing_commands.h"
#include "signing_setup.h"
#include "support/test_pki.h"

namespace fs = std::filesystem;
using namespace tavrino;

namespace {

using testkit::read_file;

std::string sample(const char* name) { return read_file(fs::path(TAVRINO_TEST_DATA) / name); }

// An environment variable set for one test's life.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The web system's file server, on loopback.
class FileServer {
 public:
  FileServer() {
    server_.Get(R"(/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      const std::string name = req.matches[1];
      if (name == "nao-e-nfe.xml") {
        res.set_content("<?xml version=\"1.0\"?><CTe/>", "application/xml");
      } else if (name == "nfe55.xml" || name == "nfce65.xml") {
        res.set_content(sample(name.c_str()), "application/xml");
      } else {
        res.status = 404;
      }
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is lost on a server whose loop has not started yet.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FileServer() {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }
  std::atomic<int> requests{0};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

class SigningCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    company_ = new testkit::TestIdentity(
        testkit::make_identity("COMERCIO DE PECAS SAO JOAO LTDA", "11222333000181", 0x2468AC));
    other_ = new testkit::TestIdentity(
        testkit::make_identity("OUTRA EMPRESA SA", "00000000000191", 0x99));
    token_ = new testkit::SoftHsmToken();
    token_->import(*company_, "01");
    token_->import(*other_, "02");
    store_ =
        new std::shared_ptr<certificate::Pkcs11Store>(std::make_shared<certificate::Pkcs11Store>(
            certificate::Pkcs11Options{{testkit::SoftHsmToken::kModule}, {}}));
  }
  static void TearDownTestSuite() {
    delete store_;
    delete token_;
    delete other_;
    delete company_;
  }

  SigningCommandContext context() {
    SigningCommandContext ctx;
    ctx.install_folder = home_.path();
    ctx.allowed_download_hosts = {"127.0.0.1"};
    ctx.download.timeout_seconds = 10;
    ctx.store = *store_;
    ctx.serial = [this] { return serial_; };
    ctx.pin = [] { return std::string(testkit::SoftHsmToken::kPin); };
    ctx.urls =
        std::make_shared<signing::NfceUrlTable>(signing::NfceUrlTable::load(TAVRINO_NFCE_URLS));
    return ctx;
  }

  // Runs a command; returns the failure message, or "" when it succeeded.
  static std::string run(const Command& command, const RequestValues& values, CommandReply& reply) {
    try {
      command(values, reply);
      return "";
    } catch (const CommandFailure& e) {
      return e.what();
    }
  }

  testkit::TempDir home_;
  FileServer files_;
  std::string serial_ = company_->serial_hex;
  static testkit::TestIdentity *company_, *other_;
  static testkit::SoftHsmToken* token_;
  static std::shared_ptr<certificate::Pkcs11Store>* store_;
};
testkit::TestIdentity* SigningCommands::company_ = nullptr;
testkit::TestIdentity* SigningCommands::other_ = nullptr;
testkit::SoftHsmToken* SigningCommands::token_ = nullptr;
std::shared_ptr<certificate::Pkcs11Store>* SigningCommands::store_ = nullptr;

TEST_F(SigningCommands, DownloadFetchesIntoXmls) {
  fs::create_directory(home_.path() / "Xmls");
  const auto download = make_download_command(context());
  CommandReply reply;
  EXPECT_EQ(run(download, {"download", "nota.xml", files_.url("nfe55.xml")}, reply), "");
  EXPECT_EQ(reply.text, "O Donwload do Arquivo foi realizado com sucesso.");
  EXPECT_EQ(reply.file, "nota.xml");
  EXPECT_EQ(read_file(home_.path() / "Xmls" / "nota.xml"), sample("nfe55.xml"));
}

TEST_F(SigningCommands, DownloadFailuresAreReportedNotSuccess) {
  const auto download = make_download_command(context());
  CommandReply reply;
  // No Xmls folder yet: download does not make it, and says so.
  EXPECT_NE(run(download, {"download", "nota.xml", files_.url("nfe55.xml")}, reply), "");
  EXPECT_FALSE(fs::exists(home_.path() / "Xmls"));
  fs::create_directory(home_.path() / "Xmls");
  EXPECT_NE(run(download, {"download", "nota.xml", files_.url("ausente.xml")}, reply)
                .find("Falha no download"),
            std::string::npos);
  EXPECT_TRUE(fs::is_empty(home_.path() / "Xmls"));
  EXPECT_EQ(reply.text, "");
}

TEST_F(SigningCommands, RefusedNamesAndUrlsFetchAndCreateNothing) {
  const std::string good = files_.url("nfe55.xml");
  struct Case {
    std::string file, url, folder;
  } cases[] = {
      {"..\\nota.xml", good, "loja"},
      {"../nota.xml", good, "loja"},
      {"", good, "loja"},
      {"..", good, "loja"},
      {".", good, "loja"},
      {"c:nota.xml", good, "loja"},
      {"NUL.xml", good, "loja"},  // a device on Windows
      {"CONIN$", good, "loja"},
      {"conout$.xml", good, "loja"},
      {"nota.xml", good, "CONIN$"},
      {"nota.xml.", good, "loja"},
      {"nota.xml ", good, "loja"},
      {"nota.xml", good, "loja."},
      {"nota.xml", good, "loja "},
      {"nota*.xml", good, "loja"},
      {"nota?.xml", good, "loja"},
      {"<nota>.xml", good, "loja"},
      {"nota|x.xml", good, "loja"},
      {"\"nota\".xml", good, "loja"},
      {"nota.xml", good, "lo*ja"},
      {"nota.xml", good, "com1"},
      {std::string("nota\0.xml", 9), good, "loja"},
      {"nota.xml", good, ".."},
      {"nota.xml", good, "a/b"},
      {"nota.xml", good, "a\\b"},
      {"nota.xml", "file:///etc/passwd", "loja"},
      {"nota.xml", "ftp://127.0.0.1/nfe55.xml", "loja"},
      {"nota.xml", "http://127.0.0.2/nfe55.xml", "loja"},  // not an allowed host
      {"nota.xml", "", "loja"},
  };
  const auto assina = make_assina_a3_command(context());
  const auto download = make_download_command(context());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.url + " " + c.folder);
    CommandReply reply;
    EXPECT_NE(run(assina, {"assina_A3", c.file, c.url, c.folder, "CSC", "1"}, reply), "");
    if (c.folder == "loja") {
      EXPECT_NE(run(download, {"download", c.file, c.url}, reply), "");
    }
    EXPECT_FALSE(fs::exists(home_.path() / "Xmls"));
  }
  // An empty list of allowed hosts allows none.
  auto no_hosts = context();
  no_hosts.allowed_download_hosts.clear();
  CommandReply reply;
  EXPECT_NE(run(make_assina_a3_command(no_hosts), {"assina_A3", "nota.xml", good, "loja", "C", "1"},
                reply),
            "");
  EXPECT_NE(run(make_download_command(no_hosts), {"download", "nota.xml", good}, reply), "");
  EXPECT_FALSE(fs::exists(home_.path() / "Xmls"));
  EXPECT_EQ(files_.requests.load(), 0);
}

TEST_F(SigningCommands, AssinaA3SignsOnTheTokenAndRepliesWithTheFileBytes) {
  const auto assina = make_assina_a3_command(context());
  for (const std::string folder : {"loja1", ""}) {
    for (const char* doc : {"nfe55.xml", "nfce65.xml"}) {
      SCOPED_TRACE(folder + "/" + doc);
      CommandReply reply;
      ASSERT_EQ(
          run(assina, {"assina_A3", doc, files_.url(doc), folder, "CSC-TESTE", "000001"}, reply),
          "");
      const fs::path base = folder.empty() ? home_.path() / "Xmls" : home_.path() / "Xmls" / folder;
      EXPECT_EQ(read_file(base / "Assinar" / doc), sample(doc));
      const std::string written = read_file(base / "Assinadas" / doc);
      EXPECT_EQ(certificate::base64_decode(reply.text), written);
      EXPECT_EQ(reply.file, doc);

      testkit::write_pem(*company_, home_.path() / "k.pem", home_.path() / "c.pem");
      std::string out;
      EXPECT_EQ(testkit::run("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem " +
                                 (home_.path() / "c.pem").string() + " " +
                                 (base / "Assinadas" / doc).string(),
                             &out),
                0)
          << out;
    }
  }
}

TEST_F(SigningCommands, FailuresAfterTheFetchKeepTheFetchedFile) {
  struct Case {
    const char* doc;
    std::string serial;
    const char* message;
  } cases[] = {
      {"nao-e-nfe.xml", company_->serial_hex, "não é uma NF-e ou NFC-e"},
      {"nfe55.xml", "", "Nenhum certificado configurado"},
      {"nfe55.xml", "DEADBEEF", "não encontrado"},
      {"nfe55.xml", other_->serial_hex,
       "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
      {"nfce65.xml", company_->serial_hex, "CSC"},  // NFC-e without CSC
  };
  const auto assina = make_assina_a3_command(context());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    serial_ = c.serial;
    CommandReply reply;
    const std::string csc = std::string(c.doc) == "nfce65.xml" ? "" : "CSC";
    const auto message =
        run(assina, {"assina_A3", c.doc, files_.url(c.doc), "loja", csc, "1"}, reply);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_TRUE(fs::exists(home_.path() / "Xmls" / "loja" / "Assinar" / c.doc));
    EXPECT_FALSE(fs::exists(home_.path() / "Xmls" / "loja" / "Assinadas" / c.doc));
    EXPECT_EQ(reply.text, "");
  }
}

// From the shop's Tavrino.ini to the QR code: the agent's own context, its files in the install
// folder, the token reached through the modules the settings name.
TEST_F(SigningCommands, QrCodeVersionOfTheSettingsFileReachesTheQrCode) {
  const ScopedEnv home("TAVRINO_HOME", home_.path().string());
  const ScopedEnv config("XDG_CONFIG_HOME", (home_.path() / "config").string());
  std::ofstream(home_.path() / "Certificado.txt", std::ios::binary)
      << company_->serial_hex << "|31/12/2027|" << testkit::SoftHsmToken::kPin << "|";
  fs::copy_file(TAVRINO_NFCE_URLS, home_.path() / "nfce_urls.csv");
  const std::string qr_base =
      "<qrCode>https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
      "35241211222333000181650010000000421000000429|";
  struct Case {
    const char* setting;  // the [nfce] line, "" for none
    const char* csc;
    std::string qr_start;
  } cases[] = {
      {"", "CSC-TESTE", qr_base + "2|2|1|"},
      {"versao_qrcode=2", "CSC-TESTE", qr_base + "2|2|1|"},
      {"versao_qrcode=3", "", qr_base + "3|2</qrCode>"},  // no CSC needed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    std::ofstream(home_.path() / "Tavrino.ini")
        << "[download]\nservidores_permitidos=127.0.0.1\n[certificado]\nmodulos_pkcs11="
        << testkit::SoftHsmToken::kModule << "\n[nfce]\n"
        << c.setting << "\n";
    const auto assina = make_assina_a3_command(
        signing_context(load_settings(settings_path()), [this] { return serial_; }));
    CommandReply reply;
    ASSERT_EQ(
        run(assina, {"assina_A3", "nota.xml", files_.url("nfce65.xml"), "", c.csc, "1"}, reply),
        "");
    const std::string written = read_file(home_.path() / "Xmls" / "Assinadas" / "nota.xml");
    EXPECT_NE(written.find(c.qr_start), std::string::npos) << written;
  }
}

}  // namespace
