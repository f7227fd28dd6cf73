#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/data_protection.h"

namespace fs = std::filesystem;

namespace {

class DataProtection : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tavrino-dp-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path key_file() const { return dir_ / "tavrino" / "data-protection.key"; }
  fs::path dir_;
};

TEST_F(DataProtection, RoundTripCreatesPrivateKeyFile) {
  const std::string with_nul("senha com acentuação\0e nulo", 28);
  for (const std::string& secret : {std::string(), std::string("1234"), with_nul}) {
    const auto blob = platform::protect_data(secret);
    if (!secret.empty()) {
      EXPECT_EQ(blob.find(secret), std::string::npos);
    }
    const auto back = platform::unprotect_data(blob);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, secret);
  }
  struct stat st {};
  ASSERT_EQ(::stat(key_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DataProtection, RefusesForeignOrDamagedBlobs) {
  const auto blob = platform::protect_data("segredo");
  auto flipped = blob;
  flipped[flipped.size() / 2] ^= 1;
  EXPECT_FALSE(platform::unprotect_data(flipped));
  EXPECT_FALSE(platform::unprotect_data("segredo"));
  EXPECT_FALSE(platform::unprotect_data(blob.substr(0, blob.size() - 1)));

  // Another user's key (here: a new key) cannot open it.
  fs::remove(key_file());
  platform::protect_data("x");
  EXPECT_FALSE(platform::unprotect_data(blob));
}

TEST_F(DataProtection, NoKeyYetMeansNothingOpens) {
  EXPECT_FALSE(platform::unprotect_data(std::string("TVP1") + std::string(40, 'a')));
  EXPECT_FALSE(fs::exists(key_file()));
}

}  // namespace
