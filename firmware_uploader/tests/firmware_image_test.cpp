#include <gtest/gtest.h>

#include <numeric>

#include "firmware_image.h"

namespace firmsend {
namespace {

TEST(PaddedImage, ShippedSizeGives305BlocksWithZeroFilledTail) {
  Bytes raw(311508, 0xFF);
  const PaddedImage img(raw);
  EXPECT_EQ(img.block_count(), 305u);
  ASSERT_EQ(img.data().size(), 305u * 1024);
  const auto last = img.block(304);
  // 311508 - 304 * 1024 = 212 image bytes, then 812 zeros.
  EXPECT_EQ(std::count(last.begin(), last.end(), 0xFF), 212);
  EXPECT_TRUE(std::all_of(last.begin() + 212, last.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(img.checksum(), (311508u * 0xFF) & 0xFFFF);
  EXPECT_EQ(start_frame(img.block_count(), img.checksum()),
            (Bytes{0x02, 0x01, 0x31, static_cast<uint8_t>(img.checksum() >> 8),
                   static_cast<uint8_t>(img.checksum())}));
}

TEST(PaddedImage, BlockCountRoundsUp) {
  const std::pair<size_t, size_t> cases[] = {{1, 1},    {1023, 1}, {1024, 1},
                                             {1025, 2}, {2048, 2}, {3000, 3}};
  for (auto [size, blocks] : cases) {
    EXPECT_EQ(PaddedImage(Bytes(size, 1)).block_count(), blocks) << size;
  }
}

TEST(PaddedImage, ChecksumWrapsAt65536) {
  Bytes raw(300, 0xFF);  // 300 * 255 = 76500 -> 10964
  EXPECT_EQ(PaddedImage(raw).checksum(), 76500 % 65536);
}

TEST(Frames, BlockFrameSumsToZeroAndCarriesIndex) {
  Bytes block(1024);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 3);
  const Bytes f = block_frame(0x0130, block);
  ASSERT_EQ(f.size(), 1028u);
  EXPECT_EQ(f[0], 0x01);
  EXPECT_EQ(f[1], 0x01);
  EXPECT_EQ(f[2], 0x30);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), f.begin() + 3));
  EXPECT_EQ(std::accumulate(f.begin(), f.end(), 0u) % 256, 0u);
}

TEST(Frames, BlockWhoseBytesSumToZeroHasCheckByteZero) {
  Bytes block(1024, 0);
  block[0] = 0xFF;  // 01 + 00 + 00 + FF = 0x100
  EXPECT_EQ(block_frame(0, block).back(), 0x00);
}

TEST(Frames, ModeCommandEndsWithXorOfItsBytes) {
  std::array<uint8_t, 19> ident{};
  for (size_t i = 0; i < ident.size(); ++i) ident[i] = static_cast<uint8_t>('A' + i);
  const Bytes f = mode_command_frame(ident);
  ASSERT_EQ(f.size(), 23u);
  EXPECT_EQ((Bytes{f[0], f[1], f[2]}), (Bytes{0x1C, 0x4D, 0xC7}));
  EXPECT_TRUE(std::equal(ident.begin(), ident.end(), f.begin() + 3));
  uint8_t x = 0;
  for (size_t i = 0; i < 22; ++i) x ^= f[i];
  EXPECT_EQ(f[22], x);
  EXPECT_NE(f[22], 0);  // this identification does not cancel out
}

TEST(Frames, FixedCommands) {
  EXPECT_EQ(identify_frame(), (Bytes{0x1B, 0xC3}));
  EXPECT_EQ(version_query_frame(), (Bytes{0x1B, 0xC7}));
  EXPECT_EQ(status_query_frame(), (Bytes{0x1B, 0xE5}));
  EXPECT_EQ(end_frame(), (Bytes{0x03, 0x00, 0x00}));
}

TEST(Version, ComparedByteByByteAsUnsigned) {
  struct Case {
    const char* printer;
    const char* ours;
    bool older;
  };
  const Case cases[] = {
      {"03.11.09", "03.12.01", true},
      {"03.12.01", "03.12.01", false},
      {"03.12.02", "03.12.01", false},
      {"10.00.00", "03.12.01", false},
      {"", "03.12.01", true},
      {"\xC0"
       "3.00.00",
       "03.12.01", false},  // unsigned bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(version_is_older(c.printer, c.ours), c.older) << c.printer;
  }
}

TEST(TestPattern, IsLabelledAndDeterministic) {
  const auto a = make_test_pattern(311508);
  EXPECT_TRUE(a.test_pattern);
  EXPECT_EQ(a.bytes.size(), 311508u);
  EXPECT_EQ(std::string(a.bytes.begin(), a.bytes.begin() + 5), "TESTE");
  EXPECT_EQ(a.bytes, make_test_pattern(311508).bytes);
  // Blocks differ, so a block sent at the wrong index changes the image.
  const PaddedImage img(a.bytes);
  EXPECT_FALSE(std::equal(img.block(1).begin(), img.block(1).end(), img.block(2).begin()));
}

}  // namespace
}  // namespace firmsend
