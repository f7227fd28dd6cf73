#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "firmware_image.h"

namespace firmsend {
namespace {

TEST(EmbeddedImage, CarriesTheFileByteForByteWithItsVersion) {
  std::ifstream f(SAMPLE_IMAGE, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(f)), {});
  ASSERT_EQ(file.size(), 2500u);
  const auto& image = built_in_image();
  EXPECT_EQ(image.bytes, file);
  EXPECT_EQ(image.version, "01.02.03");
  EXPECT_FALSE(image.test_pattern);
}

}  // namespace
}  // namespace firmsend
