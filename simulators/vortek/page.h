// The paper: what the simulated printer prints, drawn dot for dot into a picture one print width
// wide, written as a numbered PNG file at each cut.
#pragma once

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

namespace vortek_sim {

struct TextStyle {
  bool bold = false, italic = false, underline = false, small = false;
  int width_mul = 1, height_mul = 1;
};

struct Glyph {
  char32_t ch = ' ';
  TextStyle style;
};

// Character cells of the two fonts, in dots.
constexpr int kFontAWidth = 12, kFontAHeight = 24;
constexpr int kFontBWidth = 9, kFontBHeight = 17;

class PageRenderer {
 public:
  // dir: where pages go; numbering continues after the pages already there.
  PageRenderer(std::filesystem::path dir, int width);

  void set_width(int dots) { width_ = dots; }
  int width() const { return width_; }
  // The glyphs that fit on one line; the caller breaks longer lines.
  static int glyph_width(const TextStyle& style);
  // Prints one line of text (align 0 left, 1 centre, 2 right) and moves below it plus spacing.
  void text_line(const std::vector<Glyph>& glyphs, int align, int spacing);
  void feed(int dots);
  // Prints a black-on-white picture (any format; dark pixels print) at x, or aligned when x < 0.
  void picture(const QImage& image, int align, int x = -1);
  // True when something has been printed since the last cut.
  bool inked() const { return inked_; }
  // Ends the page: writes it when inked and returns its path (empty when nothing was written).
  std::filesystem::path cut();

 private:
  void grow(int height);
  std::filesystem::path dir_;
  int width_;
  int next_number_ = 1;
  QImage canvas_;
  int y_ = 0;
  bool inked_ = false;
};

// 1-bit symbols drawn by libzint, one pixel a module with the symbology's quiet zones; null image
// and error set when the data does not encode.
QImage draw_symbol(int symbology, std::string_view data, int option_1, int option_2, int option_3,
                   std::string& error, std::string* text = nullptr);

}  // namespace vortek_sim
