#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base64.h"
#include "certificate_settings.h"
#include "pkcs11_store.h"
#include "support/test_pki.h"

namespace fs = std::filesystem;
using namespace tavrino;
using certificate::CertificateSettings;

namespace {

using testkit::read_file;

TEST(Base64, KnownVectorsAndStrictDecoding) {
  const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(certificate::base64_encode(plain), encoded);
    EXPECT_EQ(certificate::base64_decode(encoded), plain);
  }
  for (const char* bad : {"Zg=", "Z===", "Zm9v\n", "Zg==Zg==", "Zm=v"}) {
    EXPECT_FALSE(certificate::base64_decode(bad)) << bad;
  }
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1); }
  fs::path file() const { return dir_.path() / "Certificado.txt"; }
  testkit::TempDir dir_;
};

TEST_F(SettingsFile, MissingFileIsCreatedWithThreeBars) {
  const auto s = certificate::CertificateSettingsFile(file()).load_or_create();
  EXPECT_EQ(read_file(file()), "|||");
  EXPECT_EQ(s.serial, "");
  EXPECT_EQ(s.expiry, "");
  EXPECT_EQ(s.password, "");
}

TEST_F(SettingsFile, ReadingRules) {
  struct Case {
    const char* line;
    const char* serial;
    const char* expiry;
    const char* password;
  } cases[] = {
      {"1A2B|31/12/2027|1234|", "1A2B", "31/12/2027", "1234"},
      {"1A2B|31/12/2027|1234", "1A2B", "31/12/2027", ""},  // password without its closing bar
      {"1A2B|31/12/2027", "1A2B", "", ""},
      {"sem barras", "", "", ""},
      {"|||", "", "", ""},
      {"A|B|C|extra|", "A", "B", "C"},
      {"A|B|senha123|", "A", "B", "senha123"},  // valid Base64, yet not a protected blob
      {"A|B|C|\r\nsecond|line|x|", "A", "B", "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto s = certificate::parse_settings(c.line);
    EXPECT_EQ(s.serial, c.serial);
    EXPECT_EQ(s.expiry, c.expiry);
    EXPECT_EQ(s.password, c.password);
  }
}

TEST_F(SettingsFile, PlainPasswordFromEarlierVersionIsProtectedAtNextSave) {
  { std::ofstream(file(), std::ios::binary) << "1A2B3C|31/12/2027|minhasenha|"; }
  certificate::CertificateSettingsFile settings(file());
  auto s = settings.load_or_create();
  EXPECT_EQ(s.password, "minhasenha");
  EXPECT_TRUE(s.password_was_plain);

  settings.save(s);
  const std::string line = read_file(file());
  EXPECT_EQ(line.find("minhasenha"), std::string::npos);
  EXPECT_EQ(line.rfind("1A2B3C|31/12/2027|", 0), 0u);
  EXPECT_EQ(line.back(), '|');
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const std::string field3 = line.substr(18, line.size() - 19);
  EXPECT_TRUE(certificate::base64_decode(field3).has_value());

  const auto again = settings.load_or_create();
  EXPECT_EQ(again.password, "minhasenha");
  EXPECT_FALSE(again.password_was_plain);
  EXPECT_EQ(again.serial, "1A2B3C");
  EXPECT_EQ(again.expiry, "31/12/2027");
}

TEST_F(SettingsFile, SaveRefusesEmptyFieldsAndBarsLeavingFileUntouched) {
  { std::ofstream(file(), std::ios::binary) << "OLD|01/01/2020|x|"; }
  certificate::CertificateSettingsFile settings(file());
  const CertificateSettings refused[] = {
      {"", "31/12/2027", "1234", false},
      {"1A", "", "1234", false},
      {"1A", "31/12/2027", "", false},
      {"1|A", "31/12/2027", "1234", false},
  };
  for (const auto& s : refused) {
    EXPECT_TRUE(certificate::check_before_save(s).has_value());
    EXPECT_THROW(settings.save(s), std::runtime_error);
  }
  EXPECT_EQ(
      *certificate::check_before_save(refused[2]),
      "O Campo Número de Série, Vencimento e Senha devem estar preenchidos. Tente Novamente.");
  EXPECT_EQ(read_file(file()), "OLD|01/01/2020|x|");
}

TEST_F(SettingsFile, SavedMessageHidesThePassword) {
  const CertificateSettings s{"1A2B", "31/12/2027", "segredo", false};
  const auto msg = certificate::saved_message("C:\\Tavrino\\Certificado.txt", s);
  EXPECT_EQ(
      msg,
      "O Arquivo de Configuração C:\\Tavrino\\Certificado.txt \r\nfoi criado com sucesso\r\n\r\n"
      "Número de Série = 1A2B\r\nVencimento do Certificado = 31/12/2027\r\n"
      "Senha do Certificado = ********\r\n");
}

class TokenStore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    company_ = new testkit::TestIdentity(
        testkit::make_identity("EMPRESA TESTE LTDA", "11222333000181", 0x0ABC12));
    other_ = new testkit::TestIdentity(
        testkit::make_identity("OUTRA EMPRESA SA", "00000000000191", 0x7F0001));
    lone_ = new testkit::TestIdentity(testkit::make_identity("SEM CHAVE", "00000000000191", 0x55));
    token_ = new testkit::SoftHsmToken();
    token_->import(*company_, "01");
    token_->import(*other_, "02");
    token_->import_certificate(*lone_, "03");  // a certificate without its key
  }
  static void TearDownTestSuite() {
    delete token_;
    delete lone_;
    delete other_;
    delete company_;
  }
  static testkit::TestIdentity *company_, *other_, *lone_;
  static testkit::SoftHsmToken* token_;
};
testkit::TestIdentity* TokenStore::company_ = nullptr;
testkit::TestIdentity* TokenStore::other_ = nullptr;
testkit::TestIdentity* TokenStore::lone_ = nullptr;
testkit::SoftHsmToken* TokenStore::token_ = nullptr;

TEST_F(TokenStore, ListsCertificatesWithKeysAfterLogin) {
  certificate::Pkcs11Store store(
      {{testkit::SoftHsmToken::kModule}, [] { return std::string(testkit::SoftHsmToken::kPin); }});
  const auto list = store.list();
  std::vector<std::string> serials;
  for (const auto& c : list) serials.push_back(c.serial);
  std::sort(serials.begin(), serials.end());
  EXPECT_EQ(serials, (std::vector<std::string>{"0ABC12", "7F0001"}));

  const auto found = store.find_by_serial("abc12");  // case and leading zeros do not matter
  ASSERT_TRUE(found.has_value());
  EXPECT_NE(found->subject.find("EMPRESA TESTE LTDA:11222333000181"), std::string::npos);
  EXPECT_EQ(certificate::short_date(found->not_after).size(), 10u);
  EXPECT_FALSE(store.find_by_serial("55").has_value());
}

TEST_F(TokenStore, OpeningTheKeyNeedsTheRightPinAndAWrongOneIsNotResent) {
  certificate::Pkcs11Store store({{testkit::SoftHsmToken::kModule}, {}});
  auto failure = [&](const std::string& pin) {
    try {
      store.open_signing_key(company_->serial_hex, pin);
      return std::string("opened");
    } catch (const certificate::CertificateError& e) {
      return std::string(e.what());
    }
  };
  EXPECT_NE(failure("0000").find("senha do certificado incorreta"), std::string::npos);
  // The same wrong password again (the next request) does not reach the token.
  EXPECT_NE(failure("0000").find("já foi recusada pelo token"), std::string::npos);
  EXPECT_NE(failure("").find("Informe a senha"), std::string::npos);
  EXPECT_THROW(store.open_signing_key("DEAD", testkit::SoftHsmToken::kPin),
               certificate::CertificateError);
  EXPECT_THROW(store.open_signing_key(lone_->serial_hex, testkit::SoftHsmToken::kPin),
               certificate::CertificateError);

  const auto key = store.open_signing_key(company_->serial_hex, testkit::SoftHsmToken::kPin);
  EXPECT_EQ(X509_cmp(key->certificate(), company_->cert.get()), 0);
  EXPECT_NE(key->private_key(), nullptr);
}

TEST_F(TokenStore, MissingModuleIsReportedWhenSigning) {
  certificate::Pkcs11Store store({{"/nonexistent/module.so"}, {}});
  EXPECT_TRUE(store.list().empty());
  EXPECT_THROW(store.open_signing_key("01", "1"), certificate::CertificateError);
}

}  // namespace
