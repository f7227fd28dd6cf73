#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/settings.h"

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("tavrino-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& text) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "Tavrino.ini") << text;
  }
  fs::path dir_;
};

TEST_F(SettingsTest, MissingFileIsCreatedWithDefaultsAndReadsBackTheSame) {
  const auto path = dir_ / "Tavrino.ini";
  const auto created = tavrino::load_settings(path);
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(created.listen_port, 8081);
  EXPECT_EQ(created.listen_address, "127.0.0.1");
  EXPECT_EQ(created.share_ipp_port, 631);
  EXPECT_EQ(created.nfce_qr_code_version, 2);
  const auto again = tavrino::load_settings(path);
  EXPECT_EQ(again.allowed_origins, created.allowed_origins);
  EXPECT_EQ(again.allowed_download_hosts, created.allowed_download_hosts);
  EXPECT_EQ(again.product_web_server, created.product_web_server);
  EXPECT_EQ(again.code_signing_publisher, created.code_signing_publisher);
  EXPECT_EQ(again.support_contacts, created.support_contacts);
}

TEST_F(SettingsTest, ValuesOverrideDefaultsAndMissingKeysKeepThem) {
  write(
      "; shop\n[Servidor]\nporta = 9000\norigens_permitidas=https://a.example, http://b:8080\n"
      "[impressao]\nporta_ipp=6310\n[outra]\nporta=1\n[NFCe]\nversao_qrcode = 3\n");
  const auto s = tavrino::load_settings(dir_ / "Tavrino.ini");
  EXPECT_EQ(s.listen_port, 9000);
  EXPECT_EQ(s.allowed_origins, (std::vector<std::string>{"https://a.example", "http://b:8080"}));
  EXPECT_EQ(s.share_ipp_port, 6310);
  EXPECT_EQ(s.nfce_qr_code_version, 3);
  EXPECT_EQ(s.listen_address, "127.0.0.1");
}

TEST_F(SettingsTest, BadValueNamesFileLineAndKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"[servidor]\nporta=80a\n", "linha 2 (porta)"},
      {"[nfce]\nversao_qrcode=2.00\n", "linha 2 (versao_qrcode): versão inválida: 2.00"},
      {"[nfce]\nversao_qrcode=\n", "linha 2 (versao_qrcode)"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    write(text);
    try {
      tavrino::load_settings(dir_ / "Tavrino.ini");
      ADD_FAILURE() << "accepted a bad value";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
}

// The updater reads [atualizacao] of the same file: a value only the agent uses, even a bad one,
// must not stop it, and a missing file is left for the agent to create.
TEST_F(SettingsTest, UpdateSectionAloneReadsTheUpdaterKeysAndKeepsDefaults) {
  write(
      "; comentario\n[servidor]\nporta=80a\nservidor_produto=http://errado\n"
      "[Atualizacao]\r\nservidor_produto = http://127.0.0.1:8080/ /\r\n"
      "editor_assinatura=\r\nca_assinatura=/etc/tavrino/ca.pem\r\n[suporte]\ntelefone=1234\n");
  const auto s = tavrino::read_settings_section(dir_ / "Tavrino.ini", "atualizacao");
  EXPECT_EQ(s.product_web_server, "http://127.0.0.1:8080");
  EXPECT_EQ(s.code_signing_publisher, tavrino::Settings{}.code_signing_publisher);
  EXPECT_EQ(s.code_signing_ca_file, "/etc/tavrino/ca.pem");
  EXPECT_EQ(s.listen_port, 8081);
  EXPECT_EQ(s.support_phone, tavrino::Settings{}.support_phone);

  const auto missing =
      tavrino::read_settings_section(dir_ / "outro" / "Tavrino.ini", "atualizacao");
  EXPECT_EQ(missing.product_web_server, tavrino::Settings{}.product_web_server);
  EXPECT_FALSE(fs::exists(dir_ / "outro"));
}

TEST_F(SettingsTest, ProductServerLosesTrailingSlashesAndBlankValuesKeepTheDefaults) {
  struct Case {
    std::string line;
    std::string server;
  };
  const std::string product = tavrino::Settings{}.product_web_server;
  const Case cases[] = {{"servidor_produto=https://loja.example/", "https://loja.example"},
                        {"servidor_produto=http://127.0.0.1:8080//", "http://127.0.0.1:8080"},
                        {"servidor_produto=https://loja.example", "https://loja.example"},
                        {"servidor_produto=", product},
                        {"servidor_produto= / ", product}};
  for (const Case& c : cases) {
    write("[atualizacao]\n" + c.line + "\neditor_assinatura=\n");
    const auto s = tavrino::load_settings(dir_ / "Tavrino.ini");
    EXPECT_EQ(s.product_web_server, c.server) << c.line;
    EXPECT_EQ(s.code_signing_publisher, tavrino::Settings{}.code_signing_publisher) << c.line;
  }
}
