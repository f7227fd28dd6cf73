// CryptProtectData for the current user, as the certificate password is kept.
#include <gtest/gtest.h>

#include <string>

#include "platform/data_protection.h"

namespace {

TEST(DataProtectionWin32, RoundTrip) {
  const std::string with_nul("senha com acentuação\0e nulo", 28);
  for (const std::string& secret :
       {std::string(), std::string("1234"), with_nul, std::string(5000, '\xff')}) {
    const auto blob = platform::protect_data(secret);
    if (!secret.empty()) {
      EXPECT_EQ(blob.find(secret), std::string::npos) << "the secret shows in its blob";
    }
    const auto back = platform::unprotect_data(blob);
    ASSERT_TRUE(back.has_value()) << secret.size();
    EXPECT_EQ(*back, secret);
  }
}

TEST(DataProtectionWin32, RefusesWhatItDidNotProtect) {
  const auto blob = platform::protect_data("segredo");
  EXPECT_FALSE(platform::unprotect_data(""));
  EXPECT_FALSE(platform::unprotect_data("segredo"));
  EXPECT_FALSE(platform::unprotect_data(blob.substr(0, blob.size() / 2)));
  auto flipped = blob;
  flipped.back() ^= 1;
  EXPECT_FALSE(platform::unprotect_data(flipped));
}

}  // namespace
