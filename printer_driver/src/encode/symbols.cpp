// 2-D symbols: QR code, Micro QR code and PDF417, checked against their capacities.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "barcodes.h"

namespace vortek {
namespace {

enum Encoding { kNumeric = 0, kAlphanumeric = 1, kByte = 2, kKanji = 3 };

// Data codewords of QR code versions 1..40 at levels L, M, Q, H.
constexpr std::array<std::array<uint16_t, 40>, 4> kQrDataCodewords = {{
    {19,   34,   55,   80,   108,  136,  156,  194,  232,  274,  324,  370,  428,  461,
     523,  589,  647,  721,  795,  861,  932,  1006, 1094, 1174, 1276, 1370, 1468, 1531,
     1631, 1735, 1843, 1955, 2071, 2191, 2306, 2434, 2566, 2702, 2812, 2956},
    {16,   28,   44,   64,   86,   108,  124,  154,  182,  216,  254,  290,  334,  365,
     415,  453,  507,  563,  627,  669,  714,  782,  860,  914,  1000, 1062, 1128, 1193,
     1267, 1373, 1455, 1541, 1631, 1725, 1812, 1914, 1992, 2102, 2216, 2334},
    {13,  22,  34,   48,   62,   76,   88,   110,  132,  154,  180,  206, 244, 261,
     295, 325, 367,  397,  445,  485,  512,  568,  614,  664,  718,  754, 808, 871,
     911, 985, 1033, 1115, 1171, 1231, 1286, 1354, 1426, 1502, 1582, 1666},
    {9,   16,  26,  36,  46,  60,  66,  86,   100,  122,  140,  158, 180, 197,
     223, 253, 283, 313, 341, 385, 406, 442,  464,  514,  538,  596, 628, 661,
     701, 745, 793, 845, 901, 961, 986, 1054, 1096, 1142, 1222, 1276},
}};

// Data bits of Micro QR M1..M4 at levels L, M, Q (0: the level does not exist there). M1 has
// error detection only, counted as level L; M1 and M3 end in a 4-bit codeword.
constexpr std::array<std::array<uint16_t, 3>, 4> kMicroDataBits = {{
    {20, 0, 0},
    {40, 32, 0},
    {84, 68, 0},
    {128, 112, 80},
}};

// Character-count indicator lengths: QR for versions 1-9, 10-26, 27-40; Micro QR for M1..M4
// (0: mode not available in that symbol).
constexpr std::array<std::array<uint8_t, 3>, 4> kQrCountBits = {{
    {10, 12, 14},
    {9, 11, 13},
    {8, 16, 16},
    {8, 10, 12},
}};
constexpr std::array<std::array<uint8_t, 4>, 4> kMicroCountBits = {{
    {3, 4, 5, 6},
    {0, 3, 4, 5},
    {0, 0, 4, 5},
    {0, 0, 3, 4},
}};

bool alphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '$' || c == '%' ||
         c == '*' || c == '+' || c == '-' || c == '.' || c == '/' || c == ':';
}

bool kanji_pair(uint8_t hi, uint8_t lo) {
  const int v = hi << 8 | lo;
  return ((v >= 0x8140 && v <= 0x9ffc) || (v >= 0xe040 && v <= 0xebbf)) && lo >= 0x40 &&
         lo != 0x7f && lo <= 0xfc;
}

// Characters of data in the encoding, or -1 when data holds one the encoding cannot carry.
long characters(int encoding, std::string_view data) {
  switch (encoding) {
    case kNumeric:
      return std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; })
                 ? long(data.size())
                 : -1;
    case kAlphanumeric:
      return std::all_of(data.begin(), data.end(), alphanumeric) ? long(data.size()) : -1;
    case kByte:
      return long(data.size());
    case kKanji:
      if (data.size() % 2 != 0) return -1;
      for (size_t i = 0; i < data.size(); i += 2)
        if (!kanji_pair(uint8_t(data[i]), uint8_t(data[i + 1]))) return -1;
      return long(data.size() / 2);
  }
  return -1;
}

long payload_bits(int encoding, long n) {
  switch (encoding) {
    case kNumeric:
      return n / 3 * 10 + (n % 3 == 2 ? 7 : n % 3 == 1 ? 4 : 0);
    case kAlphanumeric:
      return n / 2 * 11 + (n % 2) * 6;
    case kByte:
      return n * 8;
    default:
      return n * 13;
  }
}

bool fits(long n, long bits, int count_bits, int mode_bits, long capacity) {
  return count_bits > 0 && n < (1L << count_bits) && mode_bits + count_bits + bits <= capacity;
}

bool qr_arguments_valid(int error_level, bool micro, int version, int encoding) {
  if (error_level < 0 || error_level > 3 || encoding < 0 || encoding > 3) return false;
  if (micro) return error_level <= 2 && version >= 1 && version <= 4;
  return version >= 1 && version <= 40;
}

void put_function(std::string& out, char cn, std::string_view params) {
  const size_t p = params.size() + 1;  // cn and the function's bytes
  out += "\x1d\x28\x6b";
  out += char(p & 0xff);
  out += char(p >> 8);
  out += cn;
  out += params;
}

// PDF417 codewords for data, as the printer's compaction would need them at most: digit runs of 13
// or more in numeric compaction, printable text in text compaction (two values a codeword, one
// more for each change of sub-mode), other bytes in byte compaction.
long pdf417_data_codewords(std::string_view data) {
  enum Sub { Upper, Lower, Mixed, Punct };
  auto sub_of = [](unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || c == ' ') return Upper;
    if (c >= 'a' && c <= 'z') return Lower;
    if ((c >= '0' && c <= '9') ||
        std::string_view("&\r\t,:#-.$/+%*=^").find(char(c)) != std::string_view::npos)
      return Mixed;
    return Punct;
  };
  auto text = [](unsigned char c) {
    return (c >= 32 && c < 127) || c == '\r' || c == '\n' || c == '\t';
  };
  long codewords = 0;
  size_t i = 0;
  while (i < data.size()) {
    size_t run = 0;
    while (i + run < data.size() && data[i + run] >= '0' && data[i + run] <= '9') ++run;
    if (run >= 13) {
      codewords += 1 + long(run / 44) * 15 + (run % 44 ? long(run % 44) / 3 + 1 : 0);
      i += run;
      continue;
    }
    if (text(uint8_t(data[i]))) {
      long values = 0;
      Sub sub = Upper;
      for (; i < data.size() && text(uint8_t(data[i])); ++i) {
        size_t digits = 0;
        while (i + digits < data.size() && data[i + digits] >= '0' && data[i + digits] <= '9')
          ++digits;
        if (digits >= 13) break;
        const Sub s = sub_of(uint8_t(data[i]));
        if (s != sub) values += (s == Punct || sub == Punct) ? 2 : 1;
        if (s != Punct) sub = s;
        ++values;
      }
      codewords += 1 + (values + 1) / 2;
      continue;
    }
    size_t bytes = 0;
    while (i + bytes < data.size() && !text(uint8_t(data[i + bytes]))) ++bytes;
    codewords += 1 + long(bytes / 6) * 5 + long(bytes % 6);
    i += bytes;
  }
  return codewords;
}

}  // namespace

int qr_version_for(int error_level, bool micro, int version, int encoding, std::string_view data) {
  if (!qr_arguments_valid(error_level, micro, version, encoding) || data.empty()) return 0;
  const long n = characters(encoding, data);
  if (n < 0) return 0;
  const long bits = payload_bits(encoding, n);
  if (micro) {
    for (int v = version; v <= 4; ++v) {
      const int capacity = kMicroDataBits[v - 1][error_level];
      if (capacity > 0 && fits(n, bits, kMicroCountBits[encoding][v - 1], v - 1, capacity))
        return v;
    }
    return 0;
  }
  for (int v = version; v <= 40; ++v) {
    const int range = v <= 9 ? 0 : v <= 26 ? 1 : 2;
    if (fits(n, bits, kQrCountBits[encoding][range], 4,
             long(kQrDataCodewords[error_level][v - 1]) * 8))
      return v;
  }
  return 0;
}

int encode_qr(int error_level, int module_size, bool micro, int version, int encoding,
              std::string_view data, std::string& out) {
  out.clear();
  if (module_size < 1 || module_size > 16) return kInvalid;
  const int chosen = qr_version_for(error_level, micro, version, encoding, data);
  if (chosen == 0) return kInvalid;
  put_function(out, '\x31', std::string{'\x41', char(micro ? 0x33 : 0x32), '\0'});
  put_function(out, '\x31', std::string{'\x43', char(module_size)});
  put_function(out, '\x31', std::string{'\x45', char(0x30 + error_level)});
  put_function(out, '\x31', std::string{'\x42', char(chosen)});
  put_function(out, '\x31', "\x50\x30" + std::string(data));
  put_function(out, '\x31', "\x51\x30");
  return kEncoded;
}

int encode_pdf417(int module_width, int row_height, int error_level, int columns,
                  std::string_view data, std::string& out) {
  out.clear();
  if (module_width < 2 || module_width > 8 || row_height < 2 || row_height > 8 || error_level < 0 ||
      error_level > 8 || columns < 0 || columns > 30 || data.empty() || data.size() > 1000)
    return kInvalid;
  // Length descriptor, data and error correction share the symbol's 928 codewords, or the 90
  // rows of the columns asked for.
  const long total = 1 + pdf417_data_codewords(data) + (2L << error_level);
  if (total > 928 || (columns > 0 && total > long(columns) * 90)) return kInvalid;
  put_function(out, '\x30', std::string{'\x41', char(columns)});
  put_function(out, '\x30', std::string{'\x42', '\0'});
  put_function(out, '\x30', std::string{'\x43', char(module_width)});
  put_function(out, '\x30', std::string{'\x44', char(row_height)});
  put_function(out, '\x30', std::string{'\x45', '\x30', char('0' + error_level)});
  put_function(out, '\x30', "\x50\x30" + std::string(data));
  put_function(out, '\x30', "\x51\x30");
  return kEncoded;
}

}  // namespace vortek
