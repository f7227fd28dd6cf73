#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "certificate_adapters.h"

using namespace tavrino::window;
namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

class RecordingBoxes : public MessageBoxes {
 public:
  void message(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class CertificateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("certificado-janela-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The password's protection key lives under the user's configuration folder.
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(CertificateFileTest, EmptyFieldLeavesTheFileAloneAndSaveHidesThePassword) {
  const fs::path path = dir_ / "Certificado.txt";
  SettingsFileAdapter file{tavrino::certificate::CertificateSettingsFile(path)};
  const CertificateFields start = file.load();
  EXPECT_EQ(read(path), "|||");  // created at start-up
  EXPECT_TRUE(start.serial.empty() && start.expiry.empty() && start.password.empty());

  RecordingBoxes boxes;
  EXPECT_FALSE(save_certificate_settings({"3A0F", "31/12/2027", ""}, file, boxes));
  EXPECT_EQ(read(path), "|||");

  EXPECT_TRUE(save_certificate_settings({"3A0F", "31/12/2027", "segredo"}, file, boxes));
  const std::string line = read(path);
  EXPECT_EQ(line.rfind("3A0F|31/12/2027|", 0), 0u) << line;
  EXPECT_EQ(line.find("segredo"), std::string::npos);
  EXPECT_EQ(file.load().password, "segredo");
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0], texts::kFillIn);
  EXPECT_NE(boxes.shown[1].find(path.string()), std::string::npos);
}

}  // namespace
