// Pictures to the printer's 1-bit dots: loading (stb_image: BMP and PNG), scaling, turning,
// dithering, and the raster and logo commands of PROTOCOL.md. Pure code: no link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vortek {

// 8-bit grey picture, row by row, 0 black .. 255 white.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// 1-bit picture: each row ceil(width / 8) bytes, bit 7 leftmost, 1 black.
struct DotImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rows;
  int row_bytes() const { return (width + 7) / 8; }
  bool dot(int x, int y) const { return (rows[size_t(y) * row_bytes() + x / 8] >> (7 - x % 8)) & 1; }
};

enum class Dithering { Bayer = 0, FloydSteinberg = 1 };

// Loads a picture file (BMP 1/4/8/24/32 bits in either row order, PNG) as grey, alpha composed on
// white. Returns 1, -2 when the file does not exist, -3 when it cannot be read or decoded.
int load_picture(const std::string& path, GreyImage& out);

// Scales to width x height (area averaging when shrinking, bilinear when growing).
GreyImage scale(const GreyImage& in, int width, int height);

// Turns clockwise by degrees (multiples of 90 exactly; others to the nearest multiple of 90).
GreyImage rotate(const GreyImage& in, int degrees);

DotImage dither(const GreyImage& in, Dithering mode);

// Geometry of the picture calls, in dots; print_width from SetPaperWidth.
//  ImprimeBitmap: landscape as it is, portrait turned 90 degrees; scaled down to print_width when
//  wider. ImprimeBmpEspecial: width %, height %, degrees; -1/-1 fits print_width keeping the
//  proportions; the result is cut to print_width.
// Return 1, or -1 for values out of range (nothing done).
int prepare_bitmap(const GreyImage& in, bool landscape, int print_width, GreyImage& out);
int prepare_special(const GreyImage& in, int width_percent, int height_percent, int degrees,
                    int print_width, GreyImage& out);

// Raster band commands (1D 76 30 00 ...) of at most band_rows rows each.
std::vector<std::string> raster_bands(const DotImage& image, int band_rows);

// Logo commands: FS q with up to seven pictures (an empty list erases all); GS * for the volatile
// logo. Return 1, or -1 when a picture exceeds the command's limits.
int nv_logos_command(const std::vector<DotImage>& logos, std::string& out);
int dl_logo_command(const DotImage& logo, std::string& out);

}  // namespace vortek
