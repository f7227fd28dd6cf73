// Authenticode through WinVerifyTrust: a program without a signature never passes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/code_signature.h"

namespace fs = std::filesystem;

namespace {

fs::path this_program() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

TEST(CodeSignatureWin32, SignaturesLiveInsideThePrograms) {
  EXPECT_EQ(platform::detached_signature_suffix(), "");
}

TEST(CodeSignatureWin32, RefusesUnsignedFiles) {
  const fs::path dir =
      fs::temp_directory_path() / ("tavrino-sig-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(dir);
  // Messages are UTF-8, names with accents included.
  const std::string program_name = "programa-ação.exe";
  const std::string text_name = "texto.exe";
  fs::copy_file(this_program(), dir / fs::path(std::u8string(u8"programa-ação.exe")),
                fs::copy_options::overwrite_existing);
  std::ofstream(dir / text_name, std::ios::binary) << "MZ não é um programa";

  for (const std::string& name : {program_name, text_name}) {
    const fs::path file = dir / fs::path(std::u8string(name.begin(), name.end()));
    const auto result = platform::verify_code_signature(file, {"Tavrino Sistemas Ltda", ""});
    EXPECT_FALSE(result.valid) << name;
    EXPECT_NE(result.message.find("não está assinado"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(name), std::string::npos) << result.message;
    EXPECT_TRUE(result.signer.empty()) << result.signer;
  }
  const auto missing =
      platform::verify_code_signature(dir / "nada.exe", {"Tavrino Sistemas Ltda", ""});
  EXPECT_FALSE(missing.valid);
  EXPECT_FALSE(missing.message.empty());

  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Made beside the test program at build time by make_signed_fixtures.sh.
fs::path fixture(const char* name) {
  return this_program().parent_path() / "platform_win32_fixtures" / name;
}

bool under_wine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(CodeSignatureWin32, ThePublishersNameDecidesAndAlterationsAreRefused) {
  if (!fs::exists(fixture("signed.exe"))) GTEST_SKIP() << "no signed fixtures (osslsigncode)";
  // Wine does not ask for a trusted root, so the private CA passes there; Windows would refuse it
  // until it is trusted, which needs the user's consent.
  if (!under_wine()) GTEST_SKIP() << "the fixtures' CA is not trusted here";
  struct Case {
    const char* file;
    std::string publisher;
    bool valid;
    std::string signer;
    std::string message;
  };
  const Case cases[] = {
      {"signed.exe", "Tavrino Sistemas Ltda", true, "Tavrino Sistemas Ltda", ""},
      {"signed.exe", "Outra Empresa Ltda", false, "Tavrino Sistemas Ltda",
       "Assinado por Tavrino Sistemas Ltda, e não por Outra Empresa Ltda."},
      {"signed.exe", "Tavrino Sistemas", false, "Tavrino Sistemas Ltda", "e não por"},
      {"altered.exe", "Tavrino Sistemas Ltda", false, "", "Assinatura inválida (código "},
  };
  for (const Case& c : cases) {
    const auto result = platform::verify_code_signature(fixture(c.file), {c.publisher, ""});
    EXPECT_EQ(result.valid, c.valid) << c.file << " / " << c.publisher << ": " << result.message;
    EXPECT_EQ(result.signer, c.signer) << c.file << " / " << c.publisher;
    if (c.message.empty()) {
      EXPECT_EQ(result.message, "");
    } else {
      EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    }
  }
}

TEST(CodeSignatureWin32, NoPublisherNeverPasses) {
  const auto result = platform::verify_code_signature(this_program(), {});
  EXPECT_FALSE(result.valid);
  EXPECT_EQ(result.message, "Nenhum editor de código configurado.");
}

}  // namespace
