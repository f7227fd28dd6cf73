#include "page.h"

#include <zint.h>

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <system_error>

namespace vortek_sim {

namespace {

// The printer's font: a monospaced face filling the character cell.
QFont cell_font(const TextStyle& style) {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(style.small ? 15 : 20);
  font.setBold(style.bold);
  font.setItalic(style.italic);
  return font;
}

int cell_height(const TextStyle& style) {
  return (style.small ? kFontBHeight : kFontAHeight) * style.height_mul;
}

}  // namespace

PageRenderer::PageRenderer(std::filesystem::path dir, int width)
    : dir_(std::move(dir)), width_(width) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  // Carry on after the pages of an earlier run so that none is overwritten.
  const std::regex name(R"(page-(\d+)\.png)");
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
    std::smatch m;
    const std::string file = entry.path().filename().string();
    if (std::regex_match(file, m, name)) next_number_ = std::max(next_number_, std::stoi(m[1]) + 1);
  }
}

int PageRenderer::glyph_width(const TextStyle& style) {
  return (style.small ? kFontBWidth : kFontAWidth) * style.width_mul;
}

void PageRenderer::grow(int height) {
  const int need = y_ + height;
  if (!canvas_.isNull() && canvas_.width() == width_ && canvas_.height() >= need) return;
  QImage bigger(width_, std::max(need, std::max(canvas_.height() * 2, 512)), QImage::Format_RGB32);
  bigger.fill(Qt::white);
  if (!canvas_.isNull()) {
    QPainter p(&bigger);
    p.drawImage(0, 0, canvas_);
  }
  canvas_ = std::move(bigger);
}

void PageRenderer::text_line(const std::vector<Glyph>& glyphs, int align, int spacing) {
  int line_width = 0, height = kFontAHeight;
  for (const auto& g : glyphs) {
    line_width += glyph_width(g.style);
    height = std::max(height, cell_height(g.style));
  }
  grow(height + spacing);
  int x = align == 1 ? (width_ - line_width) / 2 : align == 2 ? width_ - line_width : 0;
  x = std::max(0, x);
  QPainter p(&canvas_);
  p.setPen(Qt::black);
  for (const auto& g : glyphs) {
    const int w = glyph_width(g.style), h = cell_height(g.style);
    const int base_w = w / g.style.width_mul, base_h = h / g.style.height_mul;
    if (g.ch != U' ') {
      p.save();
      // Cells sit on the line's bottom edge, as on the paper.
      p.translate(x, y_ + height - h);
      p.scale(g.style.width_mul, g.style.height_mul);
      p.setFont(cell_font(g.style));
      const char32_t ch = g.ch;
      p.drawText(QRect(0, 0, base_w, base_h), Qt::AlignHCenter | Qt::AlignBottom,
                 QString::fromUcs4(&ch, 1));
      p.restore();
      inked_ = true;
    }
    if (g.style.underline) {
      p.fillRect(x, y_ + height - 2, w, 2, Qt::black);
      inked_ = true;
    }
    x += w;
  }
  y_ += height + spacing;
}

void PageRenderer::feed(int dots) {
  grow(dots);
  y_ += dots;
}

void PageRenderer::picture(const QImage& image, int align, int x) {
  if (image.isNull()) return;
  if (x < 0) {
    x = align == 1 ? (width_ - image.width()) / 2 : align == 2 ? width_ - image.width() : 0;
    x = std::max(0, x);
  }
  grow(image.height());
  QPainter p(&canvas_);
  // What falls beyond the print width is not printed.
  p.setClipRect(0, y_, width_, image.height());
  p.drawImage(x, y_, image.convertToFormat(QImage::Format_RGB32));
  p.end();
  y_ += image.height();
  inked_ = true;
}

std::filesystem::path PageRenderer::cut() {
  std::filesystem::path written;
  if (inked_ && !canvas_.isNull()) {
    char name[32];
    std::snprintf(name, sizeof name, "page-%04d.png", next_number_++);
    written = dir_ / name;
    // Written under another name first: whoever waits for the page never sees half of it.
    const auto partial = dir_ / (std::string(name) + ".part");
    // Grey levels are all a thermal page has; light compression keeps long pages quick to write.
    canvas_.copy(0, 0, width_, std::max(y_, 1))
        .convertToFormat(QImage::Format_Grayscale8)
        .save(QString::fromStdString(partial.string()), "PNG", 80);
    std::error_code ec;
    std::filesystem::rename(partial, written, ec);
    if (ec) written.clear();
  }
  canvas_ = QImage();
  y_ = 0;
  inked_ = false;
  return written;
}

QImage draw_symbol(int symbology, std::string_view data, int option_1, int option_2, int option_3,
                   std::string& error, std::string* text) {
  std::unique_ptr<struct zint_symbol, void (*)(struct zint_symbol*)> symbol(ZBarcode_Create(),
                                                                            ZBarcode_Delete);
  symbol->symbology = symbology;
  symbol->input_mode = DATA_MODE;
  symbol->option_1 = option_1;
  symbol->option_2 = option_2;
  symbol->option_3 = option_3;
  symbol->show_hrt = 0;  // the printer writes the readable text in its own font
  symbol->scale = 0.5f;  // one pixel a module
  symbol->output_options = BARCODE_QUIET_ZONES;
  int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                           static_cast<int>(data.size()));
  if (rc < ZINT_ERROR) rc = ZBarcode_Buffer(symbol.get(), 0);
  if (rc >= ZINT_ERROR) {
    error = symbol->errtxt;
    return {};
  }
  if (text) *text = reinterpret_cast<const char*>(symbol->text);
  QImage image(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB32);
  const unsigned char* rgb = symbol->bitmap;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x, rgb += 3) row[x] = qRgb(rgb[0], rgb[1], rgb[2]);
  }
  return image;
}

}  // namespace vortek_sim
