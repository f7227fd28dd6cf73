#include "imaging.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "stb_image.h"

namespace vortek {
namespace {

// Fixed-point weights of the scaler: each output pixel's weights add up to kOne.
constexpr int kShift = 12;
constexpr int kOne = 1 << kShift;

// Which source pixels make up each output pixel along one axis, with their weights.
struct AxisWeights {
  std::vector<int> first;    // first source pixel of output pixel i
  std::vector<int> offset;   // where its weights start in weights (size: outputs + 1)
  std::vector<int> weights;  // kOne in total per output pixel
};

// Area average when shrinking (each source pixel weighs by how much of it the output pixel
// covers), bilinear between pixel centres when growing. Only the first `outputs` pixels of a
// `size`-pixel axis are made, so a picture cut at the print width is never made wider.
AxisWeights axis_weights(int source, int size, int outputs) {
  AxisWeights a;
  a.first.resize(outputs);
  a.offset.resize(size_t(outputs) + 1);
  a.weights.reserve(size_t(outputs) * (source / size + 2));
  for (int i = 0; i < outputs; ++i) {
    a.offset[i] = int(a.weights.size());
    if (size <= source) {
      // Output pixel i covers [i*source, (i+1)*source) in units of 1/size source pixels.
      const int64_t lo = int64_t(i) * source;
      const int64_t hi = lo + source;
      const int first = int(lo / size);
      const int last = int((hi - 1) / size);
      a.first[i] = first;
      int total = 0;
      size_t largest = a.weights.size();
      for (int j = first; j <= last; ++j) {
        const int64_t overlap =
            std::min<int64_t>(hi, int64_t(j + 1) * size) - std::max<int64_t>(lo, int64_t(j) * size);
        const int w = int(overlap * kOne / source);
        if (a.weights.size() == largest || w > a.weights[largest]) largest = a.weights.size();
        a.weights.push_back(w);
        total += w;
      }
      a.weights[largest] += kOne - total;
    } else {
      // Centre of output pixel i in source pixels: (2i + 1) * source / (2 * size) - 1/2.
      const int64_t num = int64_t(2 * i + 1) * source - size;
      const int64_t den = 2 * int64_t(size);
      const int j = num < 0 ? 0 : int(num / den);
      const int frac = num < 0 ? 0 : int((num % den) * kOne / den);
      a.first[i] = j;
      if (j + 1 < source && frac > 0) {
        a.weights.push_back(kOne - frac);
        a.weights.push_back(frac);
      } else {
        a.weights.push_back(kOne);
      }
    }
  }
  a.offset[outputs] = int(a.weights.size());
  return a;
}

// Scales to width x height and keeps the first `keep` columns.
GreyImage scale_cropped(const GreyImage& in, int width, int height, int keep) {
  GreyImage out;
  if (in.width <= 0 || in.height <= 0 || width <= 0 || height <= 0) return out;
  keep = std::clamp(keep, 1, width);
  out.width = keep;
  out.height = height;
  out.pixels.resize(size_t(keep) * height);
  if (width == in.width && height == in.height) {
    for (int y = 0; y < height; ++y)
      std::copy_n(&in.pixels[size_t(y) * in.width], keep, &out.pixels[size_t(y) * keep]);
    return out;
  }
  // Rows first, into 16-times values (0..4080), then columns.
  const AxisWeights h = axis_weights(in.width, width, keep);
  const AxisWeights v = axis_weights(in.height, height, height);
  std::vector<uint16_t> rows(size_t(keep) * in.height);
  for (int y = 0; y < in.height; ++y) {
    const uint8_t* src = &in.pixels[size_t(y) * in.width];
    uint16_t* dst = &rows[size_t(y) * keep];
    for (int x = 0; x < keep; ++x) {
      const uint8_t* s = src + h.first[x];
      const int* w = &h.weights[h.offset[x]];
      const int n = h.offset[x + 1] - h.offset[x];
      int sum = 0;
      for (int k = 0; k < n; ++k) sum += s[k] * w[k];
      dst[x] = uint16_t((sum + (1 << (kShift - 5))) >> (kShift - 4));
    }
  }
  std::vector<int> acc(keep);
  for (int y = 0; y < height; ++y) {
    std::fill(acc.begin(), acc.end(), 0);
    for (int k = v.offset[y]; k < v.offset[y + 1]; ++k) {
      const uint16_t* row = &rows[size_t(v.first[y] + k - v.offset[y]) * keep];
      const int w = v.weights[k];
      for (int x = 0; x < keep; ++x) acc[x] += row[x] * w;
    }
    uint8_t* dst = &out.pixels[size_t(y) * keep];
    for (int x = 0; x < keep; ++x)
      dst[x] = uint8_t(std::min((acc[x] + (1 << (kShift + 3))) >> (kShift + 4), 255));
  }
  return out;
}

// Quarter turns clockwise (0..3) of degrees, to the nearest.
int quarter_turns(int degrees) {
  const int d = ((degrees % 360) + 360) % 360;
  return ((d + 45) / 90) % 4;
}

// 8x8 Bayer matrix as thresholds: a pixel darker than its threshold is black. Flat grey g gives
// about (255 - g) / 255 of the dots black; white never, black always.
constexpr std::array<std::array<uint8_t, 8>, 8> bayer_thresholds() {
  std::array<std::array<uint8_t, 8>, 8> t{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int v = 0;
      // The bits of x ^ y and y interleaved, least significant first (the usual recursive
      // matrix: 0 32 8 40 2 34 10 42 on the top row).
      for (int bit = 0; bit < 3; ++bit) {
        v = v << 1 | (((x ^ y) >> bit) & 1);
        v = v << 1 | ((y >> bit) & 1);
      }
      t[y][x] = uint8_t(v * 4 + 2);
    }
  return t;
}
constexpr auto kBayer = bayer_thresholds();

void dither_bayer(const GreyImage& in, DotImage& out) {
  const int rb = out.row_bytes();
  for (int y = 0; y < in.height; ++y) {
    const uint8_t* src = &in.pixels[size_t(y) * in.width];
    const auto& t = kBayer[y & 7];
    uint8_t* dst = &out.rows[size_t(y) * rb];
    for (int x = 0; x < in.width; ++x)
      if (src[x] < t[x & 7]) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
}

// Floyd-Steinberg, serpentine. Errors are kept in sixteenths so none of them is lost to rounding.
void dither_floyd_steinberg(const GreyImage& in, DotImage& out) {
  const int w = in.width;
  const int rb = out.row_bytes();
  // One pad each side so the neighbours of the edge pixels need no test.
  std::vector<int> cur(size_t(w) + 2), next(size_t(w) + 2);
  for (int y = 0; y < in.height; ++y) {
    const uint8_t* src = &in.pixels[size_t(y) * w];
    uint8_t* dst = &out.rows[size_t(y) * rb];
    std::fill(next.begin(), next.end(), 0);
    int* e_cur = cur.data() + 1;
    int* e_next = next.data() + 1;
    const bool forward = (y & 1) == 0;
    const int step = forward ? 1 : -1;
    for (int i = 0, x = forward ? 0 : w - 1; i < w; ++i, x += step) {
      const int v = src[x] + ((e_cur[x] + 8) >> 4);
      int e = v;
      if (v < 128)
        dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
      else
        e = v - 255;
      e_cur[x + step] += e * 7;
      e_next[x - step] += e * 3;
      e_next[x] += e * 5;
      e_next[x + step] += e;
    }
    std::swap(cur, next);
  }
}

// Column format of the logo commands: x * 8 columns, each y bytes from the top, bit 7 topmost.
void put_columns(const DotImage& image, int x, int y, std::string& out) {
  const size_t start = out.size();
  out.resize(start + size_t(x) * 8 * y);
  char* p = &out[start];
  for (int col = 0; col < x * 8; ++col)
    for (int b = 0; b < y; ++b, ++p) {
      if (col >= image.width) continue;
      uint8_t v = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int row = b * 8 + bit;
        if (row < image.height && image.dot(col, row)) v |= uint8_t(0x80 >> bit);
      }
      *p = char(v);
    }
}

uint32_t le(const std::vector<unsigned char>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

// stb_image reads a BMP cut short as if the missing rows were zeros; such a file is a read error.
bool bmp_complete(const std::vector<unsigned char>& b, int64_t width, int64_t height) {
  if (b.size() < 30 || b[0] != 'B' || b[1] != 'M') return true;  // not a BMP: stb decides
  const uint32_t header = le(b, 14, 4);
  const uint32_t bits = header == 12 ? le(b, 24, 2) : le(b, 28, 2);
  const uint64_t row = (uint64_t(width) * bits + 31) / 32 * 4;
  return uint64_t(le(b, 10, 4)) + row * uint64_t(height) <= b.size();
}

void put16(std::string& out, int v) {
  out += char(v & 0xff);
  out += char((v >> 8) & 0xff);
}

}  // namespace

int load_picture(const std::string& path, GreyImage& out) {
  // Narrow names as given (the caller's code page), so fopen rather than std::filesystem.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) return errno == ENOENT ? -2 : -3;
  try {
    // Read in one go when the size is known; a stream without one is read in chunks.
    std::vector<unsigned char> bytes;
    long size = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
    if (size > 0x7ffffffe) return -3;  // more than stb_image takes (and what a folder reports)
    std::rewind(file.get());
    bytes.resize(size > 0 ? size_t(size) + 1 : 65536);
    size_t got = 0, chunk;
    while ((chunk = std::fread(bytes.data() + got, 1, bytes.size() - got, file.get())) > 0) {
      got += chunk;
      if (got == bytes.size()) bytes.resize(bytes.size() * 2);
    }
    bytes.resize(got);
    if (std::ferror(file.get()) || bytes.empty() || bytes.size() > 0x7fffffffu) return -3;
    int w = 0, h = 0, channels = 0;
    // A short BMP is refused before its pixels are given memory (the height read here is
    // negative for a top-down BMP).
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels) ||
        !bmp_complete(bytes, w, std::llabs(h)))
      return -3;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 0),
        &stbi_image_free);
    if (!pixels || w <= 0 || h <= 0) return -3;
    GreyImage g;
    g.width = w;
    g.height = h;
    g.pixels.resize(size_t(w) * h);
    const unsigned char* s = pixels.get();
    uint8_t* d = g.pixels.data();
    const size_t n = g.pixels.size();
    // Luma with weights 77/150/29 (of 256); transparent parts lie on white paper.
    auto over_white = [](int grey, int alpha) {
      return (grey * alpha + 255 * (255 - alpha) + 127) / 255;
    };
    switch (channels) {
      case 1:
        std::copy_n(s, n, d);
        break;
      case 2:
        for (size_t i = 0; i < n; ++i, s += 2) d[i] = uint8_t(over_white(s[0], s[1]));
        break;
      case 3:
        for (size_t i = 0; i < n; ++i, s += 3)
          d[i] = uint8_t((77 * s[0] + 150 * s[1] + 29 * s[2] + 128) >> 8);
        break;
      case 4:
        for (size_t i = 0; i < n; ++i, s += 4)
          d[i] = uint8_t(over_white((77 * s[0] + 150 * s[1] + 29 * s[2] + 128) >> 8, s[3]));
        break;
      default:
        return -3;
    }
    out = std::move(g);
    return 1;
  } catch (const std::exception&) {  // out of memory: never thrown into the caller
    return -3;
  }
}

GreyImage scale(const GreyImage& in, int width, int height) {
  return scale_cropped(in, width, height, width);
}

GreyImage rotate(const GreyImage& in, int degrees) {
  const int turns = quarter_turns(degrees);
  if (turns == 0) return in;
  const int w = in.width, h = in.height;
  GreyImage out;
  out.width = turns == 2 ? w : h;
  out.height = turns == 2 ? h : w;
  out.pixels.resize(in.pixels.size());
  uint8_t* d = out.pixels.data();
  const uint8_t* s = in.pixels.data();
  if (turns == 2) {
    std::reverse_copy(s, s + in.pixels.size(), d);
  } else {
    // Clockwise: output row r is source column r read bottom up; anticlockwise: source column
    // w - 1 - r read top down.
    for (int r = 0; r < out.height; ++r)
      for (int c = 0; c < out.width; ++c)
        d[size_t(r) * out.width + c] =
            turns == 1 ? s[size_t(h - 1 - c) * w + r] : s[size_t(c) * w + (w - 1 - r)];
  }
  return out;
}

DotImage dither(const GreyImage& in, Dithering mode) {
  DotImage out;
  out.width = in.width;
  out.height = in.height;
  out.rows.assign(size_t(out.row_bytes()) * out.height, 0);
  if (in.width <= 0 || in.height <= 0) return out;
  if (mode == Dithering::FloydSteinberg)
    dither_floyd_steinberg(in, out);
  else
    dither_bayer(in, out);
  return out;
}

int prepare_bitmap(const GreyImage& in, bool landscape, int print_width, GreyImage& out) {
  if (in.width <= 0 || in.height <= 0 || print_width <= 0) return -1;
  GreyImage turned = landscape ? in : rotate(in, 90);
  if (turned.width <= print_width) {
    out = std::move(turned);
    return 1;
  }
  const int height =
      std::max(1, int((int64_t(turned.height) * print_width + turned.width / 2) / turned.width));
  out = scale(turned, print_width, height);
  return 1;
}

int prepare_special(const GreyImage& in, int width_percent, int height_percent, int degrees,
                    int print_width, GreyImage& out) {
  if (in.width <= 0 || in.height <= 0 || print_width <= 0 || degrees < 0 || degrees > 359)
    return -1;
  const bool fit = width_percent == -1 && height_percent == -1;
  if (!fit &&
      (width_percent < 1 || width_percent > 1000 || height_percent < 1 || height_percent > 1000))
    return -1;
  // Turning first and scaling after is the same picture as the other way round, and scales only
  // what stays within the print width.
  GreyImage rotated;
  if (quarter_turns(degrees) != 0) rotated = rotate(in, degrees);
  const GreyImage& turned = quarter_turns(degrees) != 0 ? rotated : in;
  int width, height;
  if (fit) {
    width = print_width;
    height =
        std::max(1, int((int64_t(turned.height) * print_width + turned.width / 2) / turned.width));
  } else {
    const bool sideways = quarter_turns(degrees) % 2 == 1;
    width = std::max(
        1, int((int64_t(turned.width) * (sideways ? height_percent : width_percent) + 50) / 100));
    height = std::max(
        1, int((int64_t(turned.height) * (sideways ? width_percent : height_percent) + 50) / 100));
  }
  try {
    out = scale_cropped(turned, width, height, std::min(width, print_width));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 1;
}

std::vector<std::string> raster_bands(const DotImage& image, int band_rows) {
  std::vector<std::string> bands;
  const int rb = image.row_bytes();
  if (rb <= 0 || image.height <= 0) return bands;
  band_rows = std::clamp(band_rows, 1, 0xffff);
  for (int y = 0; y < image.height; y += band_rows) {
    const int rows = std::min(band_rows, image.height - y);
    std::string band("\x1d\x76\x30\x00", 4);
    put16(band, rb);
    put16(band, rows);
    band.append(reinterpret_cast<const char*>(&image.rows[size_t(y) * rb]), size_t(rows) * rb);
    bands.push_back(std::move(band));
  }
  return bands;
}

int nv_logos_command(const std::vector<DotImage>& logos, std::string& out) {
  out.clear();
  constexpr size_t kMemory = 300 * 1024;
  if (logos.size() > 7) return -1;
  size_t total = 0;
  for (const DotImage& logo : logos) {
    const int x = (logo.width + 7) / 8, y = (logo.height + 7) / 8;
    if (x < 1 || x > 1023 || y < 1 || y > 288) return -1;
    total += size_t(x) * y * 8;
  }
  if (total > kMemory) return -1;
  out = "\x1c\x71";
  out += char(logos.size());
  for (const DotImage& logo : logos) {
    const int x = (logo.width + 7) / 8, y = (logo.height + 7) / 8;
    put16(out, x);
    put16(out, y);
    put_columns(logo, x, y, out);
  }
  return 1;
}

int dl_logo_command(const DotImage& logo, std::string& out) {
  out.clear();
  const int x = (logo.width + 7) / 8, y = (logo.height + 7) / 8;
  if (x < 1 || x > 255 || y < 1 || y > 48 || x * y > 1536) return -1;
  out = "\x1d\x2a";
  out += char(x);
  out += char(y);
  put_columns(logo, x, y, out);
  return 1;
}

}  // namespace vortek
