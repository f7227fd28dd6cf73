// Pictures: loading, scaling, turning, dithering, raster bands and logo commands.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include "imaging.h"
#include "stb_image_write.h"

using namespace std::string_literals;
using vortek::Dithering;
using vortek::DotImage;
using vortek::GreyImage;

namespace {

namespace fs = std::filesystem;

// 13 x 5 (odd width: rows need padding in every BMP depth), asymmetric so a mirrored or upside-down
// load shows.
constexpr int kW = 13, kH = 5;
bool pattern(int x, int y) { return (x * 3 + y * 5) % 7 < 3 || (x == 0 && y == 0); }

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("encode_imaging_" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string write(const std::string& name, const std::string& bytes) const {
    const fs::path p = path_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path path() const { return path_; }

 private:
  fs::path path_;
};

void put16(std::string& s, int v) {
  s += char(v & 0xff);
  s += char((v >> 8) & 0xff);
}
void put32(std::string& s, int64_t v) {
  put16(s, int(v & 0xffff));
  put16(s, int((v >> 16) & 0xffff));
}

// A BMP (BITMAPINFOHEADER, no compression) of the pattern: palette index 0 white and 1 black for
// 1, 4 and 8 bits (the rest of the palette grey), blue-green-red(-alpha) for 24 and 32 bits.
std::string pattern_bmp(int bits, bool top_down) {
  const int colors = bits <= 8 ? 1 << bits : 0;
  const int row = ((kW * bits + 31) / 32) * 4;
  const int offset = 14 + 40 + colors * 4;
  std::string s = "BM";
  put32(s, offset + int64_t(row) * kH);
  put32(s, 0);
  put32(s, offset);
  put32(s, 40);
  put32(s, kW);
  put32(s, top_down ? -kH : kH);
  put16(s, 1);
  put16(s, bits);
  put32(s, 0);
  put32(s, int64_t(row) * kH);
  put32(s, 2835);
  put32(s, 2835);
  put32(s, colors);
  put32(s, 0);
  for (int i = 0; i < colors; ++i) {
    const char v = char(i == 0 ? 255 : i == 1 ? 0 : 128);
    s += std::string(3, v) + '\0';
  }
  for (int r = 0; r < kH; ++r) {
    const int y = top_down ? r : kH - 1 - r;
    std::string line(row, '\0');
    for (int x = 0; x < kW; ++x) {
      const bool black = pattern(x, y);
      if (bits <= 8) {
        const int per_byte = 8 / bits;
        const int shift = (per_byte - 1 - x % per_byte) * bits;
        line[x / per_byte] = char(uint8_t(line[x / per_byte]) | (black ? 1 : 0) << shift);
      } else {
        const int bytes = bits / 8;
        for (int c = 0; c < 3; ++c) line[x * bytes + c] = char(black ? 0 : 255);
        if (bytes == 4) line[x * bytes + 3] = char(255);
      }
    }
    s += line;
  }
  return s;
}

std::string png(int w, int h, int channels, const std::vector<uint8_t>& pixels) {
  std::string s;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
      },
      &s, w, h, channels, pixels.data(), w * channels);
  return s;
}

GreyImage flat(int w, int h, uint8_t v) {
  return GreyImage{w, h, std::vector<uint8_t>(size_t(w) * h, v)};
}

double black_fraction(const DotImage& d, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = d.width;
  long n = 0;
  for (int y = 0; y < d.height; ++y)
    for (int x = x0; x < x1; ++x) n += d.dot(x, y);
  return double(n) / (double(x1 - x0) * d.height);
}

TEST(EncodePicture, EveryBmpDepthAndRowOrderAndPngGiveTheSameDots) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> files;
  for (int bits : {1, 4, 8, 24, 32})
    for (bool top_down : {false, true})
      files.emplace_back(std::to_string(bits) + (top_down ? "-top-down" : "-bottom-up"),
                         pattern_bmp(bits, top_down));
  std::vector<uint8_t> grey(kW * kH), rgba(kW * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t v = pattern(x, y) ? 0 : 255;
      grey[y * kW + x] = v;
      for (int c = 0; c < 3; ++c) rgba[(y * kW + x) * 4 + c] = v;
      rgba[(y * kW + x) * 4 + 3] = 255;
    }
  files.emplace_back("grey-png", png(kW, kH, 1, grey));
  files.emplace_back("rgba-png", png(kW, kH, 4, rgba));

  for (const auto& [name, bytes] : files) {
    GreyImage g;
    ASSERT_EQ(vortek::load_picture(dir.write(name, bytes), g), 1) << name;
    ASSERT_EQ(g.width, kW) << name;
    ASSERT_EQ(g.height, kH) << name;
    for (Dithering mode : {Dithering::Bayer, Dithering::FloydSteinberg}) {
      const DotImage d = vortek::dither(g, mode);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          EXPECT_EQ(d.dot(x, y), pattern(x, y)) << name << " " << x << "," << y;
    }
  }
}

TEST(EncodePicture, AlphaLiesOnWhiteAndColoursBecomeGrey) {
  TempDir dir;
  // Black opaque, black transparent, black half transparent, pure red, pure green, pure blue.
  const std::vector<uint8_t> rgba = {0,   0, 0, 255, 0, 0,   0, 0,   0, 0, 0,   128,
                                     255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
  GreyImage g;
  ASSERT_EQ(vortek::load_picture(dir.write("a.png", png(6, 1, 4, rgba)), g), 1);
  ASSERT_EQ(g.pixels.size(), 6u);
  EXPECT_EQ(g.pixels[0], 0);
  EXPECT_EQ(g.pixels[1], 255);
  EXPECT_NEAR(g.pixels[2], 127, 1);
  EXPECT_NEAR(g.pixels[3], 76, 1);   // 0.30 of white
  EXPECT_NEAR(g.pixels[4], 149, 1);  // 0.59
  EXPECT_NEAR(g.pixels[5], 29, 1);   // 0.11
}

TEST(EncodePicture, LoadErrors) {
  TempDir dir;
  GreyImage g;
  EXPECT_EQ(vortek::load_picture((dir.path() / "missing.bmp").string(), g), -2);
  EXPECT_EQ(vortek::load_picture(dir.write("text.bmp", "not a picture"), g), -3);
  EXPECT_EQ(vortek::load_picture(dir.write("empty.bmp", ""), g), -3);
  const std::string bmp = pattern_bmp(24, false);
  EXPECT_EQ(vortek::load_picture(dir.write("cut.bmp", bmp.substr(0, 60)), g), -3);
  EXPECT_EQ(vortek::load_picture(dir.path().string(), g), -3);
}

TEST(EncodeDither, FlatGreysGiveTheirShareOfBlackDots) {
  for (Dithering mode : {Dithering::Bayer, Dithering::FloydSteinberg}) {
    EXPECT_EQ(black_fraction(vortek::dither(flat(64, 64, 0), mode)), 1.0);
    EXPECT_EQ(black_fraction(vortek::dither(flat(64, 64, 255), mode)), 0.0);
    EXPECT_NEAR(black_fraction(vortek::dither(flat(64, 64, 128), mode)), 0.5, 0.02);
    EXPECT_NEAR(black_fraction(vortek::dither(flat(64, 64, 64), mode)), 0.75, 0.02);
    EXPECT_NEAR(black_fraction(vortek::dither(flat(64, 64, 192), mode)), 0.25, 0.02);
  }
  // The ordered matrix holds each threshold once: exactly half of 128.
  EXPECT_EQ(black_fraction(vortek::dither(flat(64, 64, 128), Dithering::Bayer)), 0.5);
}

TEST(EncodeDither, GradientKeepsItsDarknessAcrossTheWidth) {
  GreyImage g{256, 64, std::vector<uint8_t>(256 * 64)};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) g.pixels[y * 256 + x] = uint8_t(x);
  for (Dithering mode : {Dithering::Bayer, Dithering::FloydSteinberg}) {
    const DotImage d = vortek::dither(g, mode);
    for (int x0 = 0; x0 < 256; x0 += 32) {
      const double expected = 1.0 - (x0 + 15.5) / 255.0;
      EXPECT_NEAR(black_fraction(d, x0, x0 + 32), expected, 0.04) << int(mode) << " at " << x0;
    }
  }
}

TEST(EncodeDither, OddWidthsAndOneColumn) {
  for (int w : {1, 7, 9}) {
    const DotImage d = vortek::dither(flat(w, 3, 0), Dithering::FloydSteinberg);
    EXPECT_EQ(d.row_bytes(), (w + 7) / 8);
    // Bits beyond the width stay clear.
    const uint8_t last = d.rows[size_t(d.row_bytes()) - 1];
    EXPECT_EQ(last & (0xff >> ((w - 1) % 8 + 1)), 0) << w;
    EXPECT_EQ(black_fraction(d), 1.0);
  }
}

TEST(EncodeScale, AreaAverageAndBilinear) {
  const GreyImage in{4, 2, {0, 100, 200, 50, 10, 20, 30, 40}};
  EXPECT_EQ(vortek::scale(in, 2, 1).pixels, (std::vector<uint8_t>{33, 80}));
  EXPECT_EQ(vortek::scale(in, 4, 2).pixels, in.pixels);
  EXPECT_EQ(vortek::scale(GreyImage{2, 1, {0, 255}}, 4, 1).pixels,
            (std::vector<uint8_t>{0, 64, 191, 255}));

  // Shrinking by an uneven ratio keeps the picture's mean.
  GreyImage big{97, 61, std::vector<uint8_t>(97 * 61)};
  for (size_t i = 0; i < big.pixels.size(); ++i) big.pixels[i] = uint8_t((i * 37) % 251);
  const GreyImage small = vortek::scale(big, 30, 17);
  ASSERT_EQ(small.width, 30);
  ASSERT_EQ(small.height, 17);
  auto mean = [](const GreyImage& g) {
    return std::accumulate(g.pixels.begin(), g.pixels.end(), 0.0) / double(g.pixels.size());
  };
  EXPECT_NEAR(mean(small), mean(big), 1.0);
}

TEST(EncodeRotate, QuarterTurns) {
  const GreyImage in{3, 2, {1, 2, 3, 4, 5, 6}};
  const struct {
    int degrees;
    int width;
    std::vector<uint8_t> pixels;
  } cases[] = {
      {0, 3, {1, 2, 3, 4, 5, 6}},   {44, 3, {1, 2, 3, 4, 5, 6}},  {90, 2, {4, 1, 5, 2, 6, 3}},
      {80, 2, {4, 1, 5, 2, 6, 3}},  {180, 3, {6, 5, 4, 3, 2, 1}}, {270, 2, {3, 6, 2, 5, 1, 4}},
      {-90, 2, {3, 6, 2, 5, 1, 4}}, {359, 3, {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    const GreyImage r = vortek::rotate(in, c.degrees);
    EXPECT_EQ(r.width, c.width) << c.degrees;
    EXPECT_EQ(r.height, 6 / c.width) << c.degrees;
    EXPECT_EQ(r.pixels, c.pixels) << c.degrees;
  }
}

TEST(EncodeGeometry, PrepareBitmap) {
  GreyImage out;
  ASSERT_EQ(vortek::prepare_bitmap(flat(100, 50, 9), true, 576, out), 1);
  EXPECT_EQ(std::pair(out.width, out.height), std::pair(100, 50));
  ASSERT_EQ(vortek::prepare_bitmap(flat(100, 50, 9), false, 576, out), 1);
  EXPECT_EQ(std::pair(out.width, out.height), std::pair(50, 100));
  ASSERT_EQ(vortek::prepare_bitmap(flat(1152, 101, 9), true, 576, out), 1);
  EXPECT_EQ(std::pair(out.width, out.height), std::pair(576, 51));
  ASSERT_EQ(vortek::prepare_bitmap(flat(100, 1000, 9), false, 576, out), 1);  // turned: 1000 wide
  EXPECT_EQ(std::pair(out.width, out.height), std::pair(576, 58));
  EXPECT_EQ(vortek::prepare_bitmap(flat(100, 50, 9), true, 0, out), -1);
  EXPECT_EQ(vortek::prepare_bitmap(GreyImage{}, true, 576, out), -1);
}

TEST(EncodeGeometry, PrepareSpecial) {
  GreyImage in{200, 100, std::vector<uint8_t>(200 * 100)};
  for (size_t i = 0; i < in.pixels.size(); ++i) in.pixels[i] = uint8_t(i * 7 % 256);
  GreyImage out;
  ASSERT_EQ(vortek::prepare_special(in, -1, -1, 0, 576, out), 1);  // fit
  EXPECT_EQ(std::pair(out.width, out.height), std::pair(576, 288));
  ASSERT_EQ(vortek::prepare_special(in, -1, -1, 90, 576, out), 1);
  EXPECT_EQ(std::pair(out.width, out.height), std::pair(576, 1152));
  ASSERT_EQ(vortek::prepare_special(in, 50, 200, 0, 576, out), 1);
  EXPECT_EQ(std::pair(out.width, out.height), std::pair(100, 200));

  // Scaled by the percentages of the picture as it is, then turned.
  ASSERT_EQ(vortek::prepare_special(in, 50, 200, 90, 576, out), 1);
  const GreyImage expected = vortek::rotate(vortek::scale(in, 100, 200), 90);
  ASSERT_EQ(std::pair(out.width, out.height), std::pair(expected.width, expected.height));
  for (size_t i = 0; i < out.pixels.size(); ++i)
    ASSERT_NEAR(out.pixels[i], expected.pixels[i], 1) << i;

  // Wider than the print width: cut at its right edge.
  ASSERT_EQ(vortek::prepare_special(in, 1000, 100, 0, 576, out), 1);
  ASSERT_EQ(std::pair(out.width, out.height), std::pair(576, 100));
  const GreyImage whole = vortek::scale(in, 2000, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 576; ++x) ASSERT_EQ(out.pixels[y * 576 + x], whole.pixels[y * 2000 + x]);

  for (auto [w, h, d] : {std::tuple(0, 100, 0), std::tuple(100, 1001, 0), std::tuple(-1, 100, 0),
                         std::tuple(100, 100, 360), std::tuple(100, 100, -1)})
    EXPECT_EQ(vortek::prepare_special(in, w, h, d, 576, out), -1) << w << " " << h << " " << d;
}

DotImage dots(int w, int h, const std::vector<std::pair<int, int>>& black) {
  DotImage d{w, h, {}};
  d.rows.assign(size_t(d.row_bytes()) * h, 0);
  for (auto [x, y] : black) d.rows[size_t(y) * d.row_bytes() + x / 8] |= uint8_t(0x80 >> (x % 8));
  return d;
}

TEST(EncodeRaster, BandsSplitTheRowsByteExactly) {
  DotImage d{20, 5, {}};
  for (int i = 0; i < 15; ++i) d.rows.push_back(uint8_t(i + 1));
  const auto bands = vortek::raster_bands(d, 2);
  ASSERT_EQ(bands.size(), 3u);
  EXPECT_EQ(bands[0], "\x1d\x76\x30\x00\x03\x00\x02\x00\x01\x02\x03\x04\x05\x06"s);
  EXPECT_EQ(bands[1], "\x1d\x76\x30\x00\x03\x00\x02\x00\x07\x08\x09\x0a\x0b\x0c"s);
  EXPECT_EQ(bands[2], "\x1d\x76\x30\x00\x03\x00\x01\x00\x0d\x0e\x0f"s);
  EXPECT_EQ(vortek::raster_bands(d, 5).size(), 1u);
  EXPECT_TRUE(vortek::raster_bands(DotImage{}, 2).empty());
}

TEST(EncodeLogo, ColumnFormat) {
  // 10 x 3 dots: 2 x 1 blocks of 8; black at (0,0), (1,2), (9,1).
  const DotImage logo = dots(10, 3, {{0, 0}, {1, 2}, {9, 1}});
  std::string expected_columns(16, '\0');
  expected_columns[0] = '\x80';
  expected_columns[1] = '\x20';
  expected_columns[9] = '\x40';
  std::string out;
  ASSERT_EQ(vortek::nv_logos_command({logo}, out), 1);
  EXPECT_EQ(out, "\x1c\x71\x01\x02\x00\x01\x00"s + expected_columns);
  ASSERT_EQ(vortek::dl_logo_command(logo, out), 1);
  EXPECT_EQ(out, "\x1d\x2a\x02\x01"s + expected_columns);
  ASSERT_EQ(vortek::nv_logos_command({}, out), 1);
  EXPECT_EQ(out, "\x1c\x71\x00"s);
}

TEST(EncodeLogo, Limits) {
  std::string out;
  EXPECT_EQ(vortek::nv_logos_command(std::vector<DotImage>(8, dots(8, 8, {})), out), -1);
  EXPECT_EQ(vortek::nv_logos_command(std::vector<DotImage>(7, dots(8, 8, {})), out), 1);
  EXPECT_EQ(vortek::nv_logos_command({dots(8184, 8, {})}, out), 1);  // 1023 x 8 dots wide
  EXPECT_EQ(vortek::nv_logos_command({dots(8185, 8, {})}, out), -1);
  EXPECT_EQ(vortek::nv_logos_command({dots(8, 2304, {})}, out), 1);  // 288 x 8 dots high
  EXPECT_EQ(vortek::nv_logos_command({dots(8, 2305, {})}, out), -1);
  EXPECT_EQ(vortek::nv_logos_command({dots(0, 8, {})}, out), -1);
  // 300 KB of logo memory: one of 163680 bytes fits, two do not.
  EXPECT_EQ(vortek::nv_logos_command({dots(8184, 160, {})}, out), 1);
  EXPECT_EQ(vortek::nv_logos_command({dots(8184, 160, {}), dots(8184, 160, {})}, out), -1);
  EXPECT_EQ(out, "");

  EXPECT_EQ(vortek::dl_logo_command(dots(2040, 48, {}), out), 1);
  EXPECT_EQ(vortek::dl_logo_command(dots(256, 384, {}), out), 1);   // 32 x 48 = 1536
  EXPECT_EQ(vortek::dl_logo_command(dots(264, 384, {}), out), -1);  // 33 x 48 > 1536
  EXPECT_EQ(vortek::dl_logo_command(dots(2048, 8, {}), out), -1);
  EXPECT_EQ(vortek::dl_logo_command(dots(8, 392, {}), out), -1);
  EXPECT_EQ(out, "");
}

}  // namespace
