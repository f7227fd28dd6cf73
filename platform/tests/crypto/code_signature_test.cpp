#include <gtest/gtest.h>

#include "platform/code_signature.h"
#include "support/test_pki.h"

using namespace tavrino::testkit;

namespace {

class CodeSignatureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir("code-signature");
    kit_ = new SigningKit(dir_->path() / "kit");
  }
  static void TearDownTestSuite() {
    delete kit_;
    delete dir_;
  }
  platform::CodeSignaturePolicy policy() const { return {kPublisher, kit_->ca_file().string()}; }
  fs::path program(const std::string& name, const std::string& bytes =
                                                "\x7f"
                                                "ELF programa") {
    const fs::path path = dir_->path() / name;
    write_file(path, bytes);
    return path;
  }

  static TempDir* dir_;
  static SigningKit* kit_;
};
TempDir* CodeSignatureTest::dir_ = nullptr;
SigningKit* CodeSignatureTest::kit_ = nullptr;

TEST_F(CodeSignatureTest, OnlyThePublishersCodeSigningCertificateFromATrustedIssuerPasses) {
  struct Case {
    Signer signer;
    bool valid;
    std::string reason;
  };
  const Case cases[] = {{Signer::publisher, true, ""},
                        {Signer::other_name, false, "Assinado por Outra Empresa Ltda"},
                        {Signer::server_usage, false, "assinatura de código"},
                        {Signer::untrusted, false, "Assinatura inválida"}};
  int n = 0;
  for (const Case& c : cases) {
    const fs::path file = program("prog" + std::to_string(n++));
    kit_->sign(file, c.signer);
    const auto result = platform::verify_code_signature(file, policy());
    EXPECT_EQ(result.valid, c.valid) << n << ": " << result.message;
    EXPECT_EQ(result.message.empty(), c.valid) << n;
    EXPECT_NE(result.message.find(c.reason), std::string::npos) << n << ": " << result.message;
  }
}

TEST_F(CodeSignatureTest, NamesTheSignerWhenItIsNotThePublisher) {
  const fs::path file = program("outro");
  kit_->sign(file, Signer::other_name);
  const auto result = platform::verify_code_signature(file, policy());
  EXPECT_FALSE(result.valid);
  EXPECT_EQ(result.signer, "Outra Empresa Ltda");
}

TEST_F(CodeSignatureTest, AChangedOrUnsignedFileFails) {
  const fs::path changed = program("alterado");
  kit_->sign(changed, Signer::publisher);
  write_file(changed,
             "\x7f"
             "ELF programa trocado");
  EXPECT_FALSE(platform::verify_code_signature(changed, policy()).valid);

  const fs::path unsigned_file = program("sem-assinatura");
  EXPECT_FALSE(platform::verify_code_signature(unsigned_file, policy()).valid);

  const fs::path garbage = program("lixo");
  write_file(garbage.string() + ".p7s", "isto nao e uma assinatura");
  EXPECT_FALSE(platform::verify_code_signature(garbage, policy()).valid);

  EXPECT_FALSE(platform::verify_code_signature(dir_->path() / "nao-existe", policy()).valid);
}

TEST_F(CodeSignatureTest, WithoutTheCaFileOrPublisherNothingPasses) {
  const fs::path file = program("bom");
  kit_->sign(file, Signer::publisher);
  ASSERT_TRUE(platform::verify_code_signature(file, policy()).valid);
  EXPECT_FALSE(platform::verify_code_signature(file, {kPublisher, ""}).valid);
  EXPECT_FALSE(platform::verify_code_signature(file, {"", kit_->ca_file().string()}).valid);
  EXPECT_FALSE(
      platform::verify_code_signature(file, {"Tavrino Sistemas", kit_->ca_file().string()}).valid);
}

}  // namespace
