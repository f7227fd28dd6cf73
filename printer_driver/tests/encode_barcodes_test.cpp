// Barcode, QR and PDF417 commands: data checks and the bytes sent.
#include <gtest/gtest.h>

#include <string>

#include "barcodes.h"

using namespace std::string_literals;
using vortek::BarcodeLayout;
using vortek::Symbology;

namespace {

// The barcode frame's defaults: height 162, medium, text below, condensed, no margin.
const BarcodeLayout kFrameLayout{162, 1, 2, 1, 0};
const std::string kFrameLayoutBytes =
    "\x1d\x68\xa2\x1d\x77\x03\x1d\x48\x02\x1d\x66\x01\x1d\x4c\x00\x00"s;

std::string linear(Symbology s, std::string_view data, int* result = nullptr) {
  std::string out = "stale";
  const int r = vortek::encode_linear(s, data, kFrameLayout, out);
  if (result) *result = r;
  return out;
}

TEST(EncodeLinear, SampleDataOfTheBarcodeFrameEncodes) {
  const std::pair<Symbology, const char*> samples[] = {
      {Symbology::Ean8, "1234567"},
      {Symbology::Ean13, "123456789012"},
      {Symbology::Code39, "ABC-123"},
      {Symbology::Code93, "ABC-123"},
      {Symbology::Code128, "Vortek"},
      {Symbology::UpcA, "12345678901"},
      {Symbology::UpcE, "123456"},
      {Symbology::Itf, "0123456789012345"},
      {Symbology::Codabar, "123-4567"},
      {Symbology::Msi, "123"},
      {Symbology::Isbn, "1-56592-292-X 90000"},
      {Symbology::Plessey, "123ABC"},
  };
  for (const auto& [s, data] : samples) {
    int r = 0;
    const std::string out = linear(s, data, &r);
    EXPECT_EQ(r, vortek::kEncoded) << data;
    EXPECT_EQ(out.substr(0, kFrameLayoutBytes.size()), kFrameLayoutBytes) << data;
  }
}

// Check digits worked out by hand:
//  EAN-8 1234567: 3*(1+3+5+7) + (2+4+6) = 60 -> 0
//  EAN-13 123456789012: (1+3+5+7+9+1) + 3*(2+4+6+8+0+2) = 92 -> 8
//  UPC-A 12345678901: 3*(1+3+5+7+9+1) + (2+4+6+8+0) = 98 -> 2
//  UPC-E 123456 (system 0) stands for UPC-A 0 12345 0000 6: 3*(0+2+4+0+0+6) + (1+3+5+0+0) = 45 -> 5
//  ISBN 156592292 as EAN-13 978156592292: (9+8+5+5+2+9) + 3*(7+1+6+9+2+2) = 38+81 = 119 -> 1
TEST(EncodeLinear, GoldenBytes) {
  const struct {
    Symbology s;
    std::string data;
    std::string command;
  } cases[] = {
      {Symbology::Ean8, "1234567",
       "\x1d\x6b\x44\x08"
       "12345670"},
      {Symbology::Ean8, "12345670",
       "\x1d\x6b\x44\x08"
       "12345670"},
      {Symbology::Ean13, "123456789012",
       "\x1d\x6b\x43\x0d"
       "1234567890128"},
      {Symbology::UpcA, "12345678901",
       "\x1d\x6b\x41\x0c"
       "123456789012"},
      {Symbology::UpcE, "123456",
       "\x1d\x6b\x42\x08"
       "01234565"},
      {Symbology::UpcE, "01234565",
       "\x1d\x6b\x42\x08"
       "01234565"},
      {Symbology::Codabar, "123-4567",
       "\x1d\x6b\x47\x0a"
       "A123-4567A"},
      {Symbology::Codabar, "B12D",
       "\x1d\x6b\x47\x04"
       "B12D"},
      {Symbology::Isbn, "1-56592-292-X 90000",
       "\x1d\x6b\x82\x13"
       "9781565922921+90000"},
      {Symbology::Isbn, "156592292",
       "\x1d\x6b\x43\x0d"
       "9781565922921"},
      {Symbology::Itf, "0123456789012345",
       "\x1d\x6b\x46\x10"
       "0123456789012345"},
      {Symbology::Msi, "123",
       "\x1d\x6b\x80\x03"
       "123"},
      {Symbology::Plessey, "123ABC",
       "\x1d\x6b\x81\x06"
       "123ABC"},
      {Symbology::Code39, "ABC-123",
       "\x1d\x6b\x45\x07"
       "ABC-123"},
      // CODE128: code set prefix; set C carries digit pairs as values 0..99; '{' doubled.
      {Symbology::Code128, "Vortek", "\x1d\x6b\x49\x08{BVortek"},
      {Symbology::Code128, "12345678", "\x1d\x6b\x49\x06{C\x0c\x22\x38\x4e"s},
      {Symbology::Code128, "AB1234567", "\x1d\x6b\x49\x0a{BAB1{C\x17\x2d\x43"s},
      {Symbology::Code128, "a{b", "\x1d\x6b\x49\x06{Ba{{b"},
      {Symbology::Code128, "\tX", "\x1d\x6b\x49\x04{A\tX"},
  };
  for (const auto& c : cases) {
    int r = 0;
    EXPECT_EQ(linear(c.s, c.data, &r), kFrameLayoutBytes + c.command) << c.data;
    EXPECT_EQ(r, vortek::kEncoded) << c.data;
  }
}

TEST(EncodeLinear, OtherValidData) {
  const std::pair<Symbology, std::string> cases[] = {
      {Symbology::UpcE, "1123456"},
      {Symbology::Isbn, "0-306-40615-2"},
      {Symbology::Isbn, "0-8044-2957-X"},
      {Symbology::Isbn, "0306406152 12"},
      {Symbology::Code93, "a\x01~"},
      {Symbology::Code39, "A B.$/+%"},
      {Symbology::Code128, std::string(255 - 2, 'x')},
  };
  for (const auto& [s, data] : cases) {
    int r = 0;
    linear(s, data, &r);
    EXPECT_EQ(r, vortek::kEncoded) << data;
  }
}

TEST(EncodeLinear, InvalidDataGivesMinusTwoAndNoBytes) {
  const std::pair<Symbology, std::string> cases[] = {
      {Symbology::Ean8, ""},
      {Symbology::Ean8, "123456"},
      {Symbology::Ean8, "12345678"},  // check digit 0
      {Symbology::Ean8, "12a4567"},
      {Symbology::Ean13, "1234567890123"},
      {Symbology::Ean13, "12345678901"},
      {Symbology::UpcA, "123456789013"},
      {Symbology::UpcE, "2234567"},  // number system 2
      {Symbology::UpcE, "01234566"},
      {Symbology::UpcE, "12345"},
      {Symbology::Code39, "abc"},
      {Symbology::Code39, "A*B"},
      {Symbology::Code39, std::string(256, 'A')},
      {Symbology::Code93, "\x80"},
      {Symbology::Code128, "caf\xe9"},
      {Symbology::Itf, "123"},
      {Symbology::Itf, "12a4"},
      {Symbology::Codabar, "A123"},
      {Symbology::Codabar, "12A3"},
      {Symbology::Codabar, "AB"},
      {Symbology::Codabar, "12*3"},
      {Symbology::Msi, "12A"},
      {Symbology::Plessey, "12G"},
      {Symbology::Plessey, "12ab"},
      {Symbology::Isbn, "1-56592-292-2"},  // check digit 1
      {Symbology::Isbn, "1-56592-292-X 123"},
      {Symbology::Isbn, "1-56592-292-X  90000"},
      {Symbology::Isbn, "15659229211"},
      {Symbology::Isbn, "-156592292"},
      {Symbology::Isbn, "1565922Y2"},
  };
  for (const auto& [s, data] : cases) {
    int r = 0;
    EXPECT_EQ(linear(s, data, &r), "") << data;
    EXPECT_EQ(r, vortek::kInvalid) << data;
  }
}

TEST(EncodeLinear, LayoutOutOfRangeIsInvalid) {
  for (const BarcodeLayout& l :
       {BarcodeLayout{0, 1, 2, 1, 0}, BarcodeLayout{256, 1, 2, 1, 0},
        BarcodeLayout{162, 3, 2, 1, 0}, BarcodeLayout{162, 1, 4, 1, 0},
        BarcodeLayout{162, 1, 2, 2, 0}, BarcodeLayout{162, 1, 2, 1, 256}}) {
    std::string out;
    EXPECT_FALSE(vortek::layout_valid(l));
    EXPECT_EQ(vortek::encode_linear(Symbology::Ean8, "1234567", l, out), vortek::kInvalid);
    EXPECT_EQ(out, "");
  }
}

TEST(EncodeQr, MicroQrWithTheUtilityDefaultsGrowsToM3) {
  std::string out;
  ASSERT_EQ(vortek::encode_qr(1, 4, true, 2, 1, "123ABC", out), vortek::kEncoded);
  EXPECT_EQ(out,
            "\x1d\x28\x6b\x04\x00\x31\x41\x33\x00"
            "\x1d\x28\x6b\x03\x00\x31\x43\x04"
            "\x1d\x28\x6b\x03\x00\x31\x45\x31"
            "\x1d\x28\x6b\x03\x00\x31\x42\x03"
            "\x1d\x28\x6b\x09\x00\x31\x50\x30"
            "123ABC"
            "\x1d\x28\x6b\x03\x00\x31\x51\x30"s);
  ASSERT_EQ(vortek::encode_qr(1, 4, false, 2, 1, "123ABC", out), vortek::kEncoded);
  EXPECT_EQ(out.substr(0, 9), "\x1d\x28\x6b\x04\x00\x31\x41\x32\x00"s);
  EXPECT_EQ(out.substr(25, 8), "\x1d\x28\x6b\x03\x00\x31\x42\x02"s);
}

TEST(EncodeQr, VersionChoice) {
  enum { L, M, Q, H };
  const std::string kanji = "\x93\x5f\xe0\x40";  // two Shift JIS characters
  const struct {
    int level;
    bool micro;
    int version;
    int encoding;
    std::string data;
    int expected;
  } cases[] = {
      {L, false, 1, 0, std::string(41, '7'), 1},
      {L, false, 1, 0, std::string(42, '7'), 2},
      {H, false, 1, 2, std::string(7, 'x'), 1},
      {H, false, 1, 2, std::string(8, 'x'), 2},
      {M, false, 5, 2, "x", 5},
      {L, false, 1, 2, std::string(2953, 'x'), 40},  // the largest symbol
      {L, false, 1, 2, std::string(2954, 'x'), 0},
      {H, false, 1, 1, std::string(1852, 'A'), 40},
      {H, false, 1, 1, std::string(1853, 'A'), 0},
      {L, false, 1, 3, kanji, 1},
      {L, true, 1, 0, "12345", 1},
      {L, true, 1, 0, "123456", 2},
      {M, true, 1, 0, "1", 2},  // M1 has error detection only
      {Q, true, 1, 0, "1", 4},  // Q only in M4
      {H, true, 1, 0, "1", 0},
      {L, true, 1, 1, "A", 2},
      {L, true, 1, 2, "a", 3},
      {L, true, 1, 3, kanji, 3},
      {L, true, 1, 0, std::string(35, '1'), 4},
      {L, true, 1, 0, std::string(36, '1'), 0},
      {Q, true, 4, 1, std::string(13, 'A'), 4},
      {Q, true, 4, 1, std::string(14, 'A'), 0},
      {L, true, 5, 0, "1", 0},
      {L, false, 41, 0, "1", 0},
      {L, false, 0, 0, "1", 0},
      {L, false, 1, 1, "abc", 0},
      {L, false, 1, 0, "12a", 0},
      {L, false, 1, 3, "\x93", 0},
      {L, false, 1, 3, "AB", 0},
      {L, false, 1, 2, "", 0},
      {L, false, 1, 4, "1", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vortek::qr_version_for(c.level, c.micro, c.version, c.encoding, c.data), c.expected)
        << c.level << " " << c.micro << " " << c.version << " " << c.encoding << " " << c.data;
  }
}

// Capacities published with the symbologies: the largest data each symbol holds, and one more
// character needs the next symbol (or none).
TEST(EncodeQr, CapacitiesOfTheStandardTables) {
  const struct {
    bool micro;
    int version, level, encoding, capacity;
  } cases[] = {
      // Micro QR numeric and alphanumeric, M1..M4 (0 L, 1 M, 2 Q).
      {true, 1, 0, 0, 5},
      {true, 2, 0, 0, 10},
      {true, 3, 0, 0, 23},
      {true, 4, 0, 0, 35},
      {true, 2, 1, 0, 8},
      {true, 3, 1, 0, 18},
      {true, 4, 1, 0, 30},
      {true, 4, 2, 0, 21},
      {true, 2, 0, 1, 6},
      {true, 3, 0, 1, 14},
      {true, 4, 0, 1, 21},
      {true, 2, 1, 1, 5},
      {true, 3, 1, 1, 11},
      {true, 4, 1, 1, 18},
      {true, 4, 2, 1, 13},
      {true, 3, 0, 2, 9},
      {true, 4, 0, 2, 15},
      {true, 3, 1, 2, 7},
      {true, 4, 1, 2, 13},
      {true, 4, 2, 2, 9},
      // QR code bytes at each level, across the character-count ranges.
      {false, 1, 0, 2, 17},
      {false, 1, 1, 2, 14},
      {false, 1, 2, 2, 11},
      {false, 1, 3, 2, 7},
      {false, 9, 0, 2, 230},
      {false, 10, 0, 2, 271},
      {false, 10, 1, 2, 213},
      {false, 26, 2, 2, 751},
      {false, 27, 3, 2, 625},
      {false, 40, 1, 2, 2331},
      {false, 40, 2, 2, 1663},
      {false, 40, 3, 2, 1273},
      // QR code numeric and alphanumeric at the largest symbol.
      {false, 40, 0, 0, 7089},
      {false, 40, 0, 1, 4296},
      {false, 40, 3, 0, 3057},
  };
  for (const auto& c : cases) {
    const char fill = c.encoding == 0 ? '1' : c.encoding == 1 ? 'A' : 'x';
    EXPECT_EQ(vortek::qr_version_for(c.level, c.micro, c.version, c.encoding,
                                     std::string(c.capacity, fill)),
              c.version)
        << c.micro << " " << c.version << " " << c.level << " " << c.encoding;
    EXPECT_NE(vortek::qr_version_for(c.level, c.micro, c.version, c.encoding,
                                     std::string(c.capacity + 1, fill)),
              c.version)
        << c.micro << " " << c.version << " " << c.level << " " << c.encoding;
  }
}

TEST(EncodeQr, InvalidArgumentsSendNothing) {
  for (int module_size : {0, 17}) {
    std::string out;
    EXPECT_EQ(vortek::encode_qr(1, module_size, false, 1, 1, "A", out), vortek::kInvalid);
    EXPECT_EQ(out, "");
  }
  std::string out;
  EXPECT_EQ(vortek::encode_qr(3, 4, true, 1, 0, "1", out), vortek::kInvalid);
  EXPECT_EQ(vortek::encode_qr(0, 4, false, 1, 2, std::string(2954, 'x'), out), vortek::kInvalid);
  EXPECT_EQ(out, "");
}

TEST(EncodePdf417, FrameArgumentsWithTheSampleText) {
  std::string out;
  const std::string text = "Vortek: Always present in the best solutions";
  ASSERT_EQ(vortek::encode_pdf417(4, 3, 2, 1, text, out), vortek::kEncoded);
  EXPECT_EQ(out,
            "\x1d\x28\x6b\x03\x00\x30\x41\x01"
            "\x1d\x28\x6b\x03\x00\x30\x42\x00"
            "\x1d\x28\x6b\x03\x00\x30\x43\x04"
            "\x1d\x28\x6b\x03\x00\x30\x44\x03"
            "\x1d\x28\x6b\x04\x00\x30\x45\x30\x32"
            "\x1d\x28\x6b\x2f\x00\x30\x50\x30"s +
                text + "\x1d\x28\x6b\x03\x00\x30\x51\x30"s);
  // The translated sample carries accented letters (code page 1252).
  EXPECT_EQ(vortek::encode_pdf417(4, 3, 2, 1,
                                  "Vortek: Sempre presente nas melhores solu\xe7\xf5\x65s", out),
            vortek::kEncoded);
}

TEST(EncodePdf417, ArgumentsAndCapacity) {
  const struct {
    int module_width, row_height, level, columns;
    std::string data;
    int expected;
  } cases[] = {
      {1, 3, 2, 1, "A", -2},
      {9, 3, 2, 1, "A", -2},
      {4, 1, 2, 1, "A", -2},
      {4, 9, 2, 1, "A", -2},
      {4, 3, -1, 1, "A", -2},
      {4, 3, 9, 1, "A", -2},
      {4, 3, 2, -1, "A", -2},
      {4, 3, 2, 31, "A", -2},
      {4, 3, 2, 0, "", -2},
      {4, 3, 0, 0, std::string(1001, '1'), -2},
      {4, 3, 0, 0, std::string(1000, '1'), 1},  // numeric compaction: about 340 codewords
      {4, 3, 8, 0, std::string(1000, '1'), 1},  // 512 for error correction leave 415
      {4, 3, 8, 0, std::string(1000, 'a'), -2},
      {4, 3, 0, 0, std::string(1000, 'a'), 1},     // text: two letters a codeword
      {4, 3, 0, 1, std::string(1000, 'a'), -2},    // one column holds 90 codewords
      {4, 3, 5, 0, std::string(1000, '\xff'), 1},  // bytes: six in five codewords, 835 with latch
      {4, 3, 6, 0, std::string(1000, '\xff'), -2},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(vortek::encode_pdf417(c.module_width, c.row_height, c.level, c.columns, c.data, out),
              c.expected)
        << c.module_width << " " << c.row_height << " " << c.level << " " << c.columns << " "
        << c.data.size();
    EXPECT_EQ(out.empty(), c.expected != 1);
  }
}

}  // namespace
