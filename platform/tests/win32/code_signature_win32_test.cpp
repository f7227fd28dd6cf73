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

TEST(CodeSignatureWin32, NoPublisherNeverPasses) {
  const auto result = platform::verify_code_signature(this_program(), {});
  EXPECT_FALSE(result.valid);
  EXPECT_EQ(result.message, "Nenhum editor de código configurado.");
}

}  // namespace
