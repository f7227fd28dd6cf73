#include "printer.h"

#include <zint.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/cp1252.h"

namespace vortek_sim {

namespace {

constexpr uint8_t kAck = 0x06, kNak = 0x15;
constexpr uint32_t kFlashSize = 64u << 20;

std::string hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// Payloads: their size and the first bytes, so a raster band stays one readable line.
std::string payload(const uint8_t* p, size_t n) {
  constexpr size_t kShown = 32;
  std::string s = "[" + std::to_string(n) + " bytes] " + hex(p, std::min(n, kShown));
  if (n > kShown) s += " ...";
  return s;
}

std::string quoted(const uint8_t* p, size_t n) {
  std::string s = "\"";
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == '"' || p[i] == '\\' || p[i] < 0x20 || p[i] >= 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", p[i]);
      s += esc;
    } else {
      s += static_cast<char>(p[i]);
    }
  }
  return s + "\"";
}

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

uint32_t le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Print widths (mm) of the paper-width list of each model, in the list's order.
std::vector<int> print_widths(Model model) {
  switch (model) {
    case Model::Vt5600:
      return {72, 76};
    case Model::Vt7100:
      return {48, 72, 72, 76, 72, 76, 80, 64, 64, 64};
    case Model::Vt7300:
      break;
  }
  return {48, 72, 72, 76, 72, 76, 80};
}

// Settings-reply code page (byte 9) of each value of 1D F9 37; -1 for values it does not take.
int code_page_index(int command_value) {
  static const std::map<int, int> index = {{3, 0},  {2, 1},   {4, 2},   {5, 3},   {6, 4},
                                           {7, 5},  {8, 7},   {0, 7},   {9, 8},   {1, 8},
                                           {14, 9}, {11, 10}, {10, 11}, {12, 13}, {21, 14}};
  const auto it = index.find(command_value);
  return it == index.end() ? -1 : it->second;
}

// A file name a firmware file set may use: a relative path of plain names joined by '/'
// ("flash/tmp/app.elf"); nothing absolute, no "." or ".." parts, no '\\' or ':'.
bool plain_file_name(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? slash : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    const bool plain = std::all_of(part.begin(), part.end(), [](unsigned char c) {
      return c > 0x20 && c < 0x7F && c != '\\' && c != ':';
    });
    if (!plain) return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

bool write_file(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  const auto partial = path.string() + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  return !ec;
}

}  // namespace

std::optional<Model> parse_model(std::string_view text) {
  if (text == "7100") return Model::Vt7100;
  if (text == "7300") return Model::Vt7300;
  if (text == "5600") return Model::Vt5600;
  return std::nullopt;
}

std::string model_name(Model model) {
  switch (model) {
    case Model::Vt7100:
      return "VT-7100 LX";
    case Model::Vt5600:
      return "VT-5600 LX";
    case Model::Vt7300:
      break;
  }
  return "VT-7300 LX";
}

std::string product_text(Model model) {
  switch (model) {
    case Model::Vt7100:
      return "407735220 ";
    case Model::Vt5600:
      return "VT-5600LX ";
    case Model::Vt7300:
      break;
  }
  return "VT-7300 LX";
}

int model_code(Model model) {
  switch (model) {
    case Model::Vt7100:
      return 5;
    case Model::Vt5600:
      return 8;
    case Model::Vt7300:
      break;
  }
  return 6;
}

bool apply_fault(Faults& f, std::string_view w) {
  struct Word {
    const char* word;
    bool Faults::*flag;
    bool value;
  };
  static const Word words[] = {
      {"cover-open", &Faults::cover_open, true},
      {"cover-closed", &Faults::cover_open, false},
      {"paper-out", &Faults::paper_out, true},
      {"paper-near-end", &Faults::paper_near_end, true},
      {"cutter-error", &Faults::cutter_error, true},
      {"cutter-ok", &Faults::cutter_error, false},
      {"high-temperature", &Faults::high_temperature, true},
      {"temperature-ok", &Faults::high_temperature, false},
      {"off-line", &Faults::offline, true},
      {"on-line", &Faults::offline, false},
      {"power-off", &Faults::power_off, true},
      {"power-on", &Faults::power_off, false},
      {"silent", &Faults::silent, true},
      {"answer", &Faults::silent, false},
      {"drawer-open", &Faults::drawer_open, true},
      {"drawer-closed", &Faults::drawer_open, false},
      {"refuse-firmware", &Faults::refuse_firmware, true},
      {"accept-firmware", &Faults::refuse_firmware, false},
  };
  if (w == "paper-ok") {
    f.paper_out = f.paper_near_end = false;
    return true;
  }
  if (w == "healthy") {
    f = Faults{};
    return true;
  }
  for (const auto& word : words) {
    if (w == word.word) {
      f.*word.flag = word.value;
      return true;
    }
  }
  return false;
}

const char* fault_words() {
  return "cover-open cover-closed paper-out paper-near-end paper-ok cutter-error cutter-ok\n"
         "high-temperature temperature-ok off-line on-line power-off power-on silent answer\n"
         "drawer-open drawer-closed refuse-firmware accept-firmware healthy";
}

Printer::Printer(PrinterOptions options) : opt_(std::move(options)) {
  saved_.code_page = opt_.model == Model::Vt5600 ? 2 : 3;  // CP850 on the VT-5600 LX, else CP437
  if (!opt_.journal.empty()) {
    journal_ = std::fopen(opt_.journal.string().c_str(), "w");
    if (!journal_) throw std::runtime_error("cannot write the journal " + opt_.journal.string());
  }
  load_state();
  if (!opt_.pages_dir.empty())
    page_ = std::make_unique<PageRenderer>(opt_.pages_dir, print_width());
}

Printer::~Printer() {
  finish_page();
  if (journal_) std::fclose(journal_);
}

void Printer::on_event(std::function<void(const std::string&)> listener) {
  std::lock_guard lock(mu_);
  listener_ = std::move(listener);
}

void Printer::announce(const std::string& line) {
  if (listener_) listener_(line);
}

bool Printer::fault(std::string_view word) {
  std::lock_guard lock(mu_);
  const bool known = apply_fault(opt_.faults, word);
  if (known) journal("fault", word);
  if (journal_) std::fflush(journal_);
  return known;
}

Faults Printer::faults() const {
  std::lock_guard lock(mu_);
  return opt_.faults;
}

void Printer::finish_page() {
  std::lock_guard lock(mu_);
  if (!line_.empty()) print_line();
  if (page_) {
    const auto written = page_->cut();
    if (!written.empty()) announce("page " + written.string());
  }
}

Bytes Printer::feed(const uint8_t* data, size_t size) {
  std::lock_guard lock(mu_);
  in_.insert(in_.end(), data, data + size);
  size_t at = 0;
  while (at < in_.size()) {
    const size_t used = step(in_.data() + at, in_.size() - at);
    if (used == 0) break;  // the rest of a command is still on its way
    at += used;
  }
  in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(at));
  if (journal_) std::fflush(journal_);
  Bytes out;
  out.swap(out_);
  if (opt_.faults.silent) out.clear();
  return out;
}

void Printer::journal(std::string_view name, std::string_view args) {
  if (!journal_) return;
  std::string line(name);
  if (!args.empty()) line.append(" ").append(args);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), journal_);
}

void Printer::reply(Bytes bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

bool Printer::escpos() const { return temp_set_.value_or(saved_.command_set) == 1; }

bool Printer::can_print() const {
  const auto& f = opt_.faults;
  return page_ && !f.power_off && !f.cover_open && !f.paper_out && !f.offline;
}

int Printer::print_width() const {
  const auto widths = print_widths(opt_.model);
  const size_t i = static_cast<size_t>(saved_.width_index);
  return (i < widths.size() ? widths[i] : 72) * 8;
}

void Printer::initialise() {
  style_ = Style{};
  align_ = 0;
  line_spacing_ = 6;
  char_table_ = 0;
  kanji_mode_ = kanji_dw_ = kanji_dh_ = kanji_ul_ = false;
  bc_height_ = 162, bc_module_ = 3, bc_hri_ = 0, bc_font_ = 0, bc_margin_ = 0;
  line_.clear();
}

void Printer::restart() {
  initialise();
  temp_set_.reset();
  dl_logo_.reset();
  fw_ = Transfer{};
  ++power_ups_;
  if (page_) page_->set_width(print_width());
}

TextStyle Printer::text_style() const {
  TextStyle t;
  t.bold = style_.bold;
  t.italic = style_.italic;
  t.underline = style_.underline;
  t.small = style_.small || style_.condensed;
  t.width_mul = style_.width_mul;
  t.height_mul = style_.height_mul;
  if (style_.double_width || style_.line_double_width || style_.quadruple) t.width_mul *= 2;
  if (style_.double_height || style_.quadruple) t.height_mul *= 2;
  return t;
}

void Printer::print_line() {
  ++lines_printed_;
  style_.line_double_width = false;
  if (!can_print()) {
    line_.clear();
    return;
  }
  page_->text_line(line_, align_, line_spacing_);
  line_.clear();
  if (opt_.page_every > 0 && ++lines_on_page_ >= opt_.page_every) cut("page");
}

void Printer::print_lines(const std::vector<std::string>& lines) {
  const auto saved_style = style_;
  const int saved_align = align_;
  style_ = Style{};
  align_ = 0;
  for (const auto& l : lines) {
    for (unsigned char c : l) line_.push_back({platform::cp1252_to_codepoint(c), text_style()});
    print_line();
  }
  style_ = saved_style;
  align_ = saved_align;
}

void Printer::feed_dots(int dots) {
  if (can_print() && dots > 0) page_->feed(dots);
}

// Text waiting in the line buffer goes out before a picture, as the printer's buffer does.
void Printer::flush_line_for_graphics() {
  if (!line_.empty()) print_line();
}

void Printer::cut(std::string_view how) {
  if (how != "page") ++cuts_;
  lines_on_page_ = 0;
  if (!can_print()) return;
  if (!line_.empty()) print_line();
  if (opt_.faults.cutter_error && how != "page") return;  // the paper stays uncut
  const auto written = page_->cut();
  if (!written.empty()) announce("page " + written.string());
}

size_t Printer::step(const uint8_t* p, size_t n) {
  switch (p[0]) {
    case 0x1B:
      return esc(p, n);
    case 0x1D:
      return gs(p, n);
    case 0x1C:
      return fs(p, n);
    case 0x10:
      return dle(p, n);
    case 0x0A:
      journal("line-feed");
      if (line_.empty() && can_print()) {
        // An empty line still takes a line's height.
        page_->feed(kFontAHeight * text_style().height_mul + line_spacing_);
        ++lines_printed_;
        style_.line_double_width = false;
      } else {
        print_line();
      }
      return 1;
    case 0x0D:
      return 1;
    case 0x0E:
      journal(escpos() ? "ignored" : "one-line-double-width", hex(p, 1));
      if (!escpos()) style_.line_double_width = true;
      return 1;
    case 0x0F:
      journal(escpos() ? "ignored" : "condensed", hex(p, 1));
      if (!escpos()) style_.condensed = true, style_.small = false;
      return 1;
    default:
      break;
  }
  if (p[0] < 0x20) {
    journal("ignored", hex(p, 1));
    return 1;
  }
  return text(p, n);
}

size_t Printer::text(const uint8_t* p, size_t n) {
  size_t k = 0;
  while (k < n && p[k] >= 0x20) ++k;
  journal("text", quoted(p, k));
  for (size_t i = 0; i < k; ++i) {
    const TextStyle style = text_style();
    // A full line is printed and the text carries on on the next one.
    int used = 0;
    for (const auto& g : line_) used += PageRenderer::glyph_width(g.style);
    if (used + PageRenderer::glyph_width(style) > print_width()) print_line();
    line_.push_back({platform::cp1252_to_codepoint(p[i]), text_style()});
  }
  return k;
}

size_t Printer::unknown(const uint8_t* p, size_t n) {
  if (n < 2) return 0;
  journal("unknown", hex(p, 2));
  return 2;
}

size_t Printer::esc(const uint8_t* p, size_t n) {
  if (n < 2) return 0;
  const uint8_t c = p[1];
  const bool pos = escpos();
  auto with = [&](size_t len) { return n >= len; };
  switch (c) {
    case 0x40:
      journal("initialise");
      initialise();
      return 2;
    case 0x70:  // drawer pulse
      if (!with(5)) return 0;
      journal("drawer-pulse", hex(p + 2, 3));
      ++pulses_;
      return 5;
    case 0x61:
      if (!with(3)) return 0;
      journal("alignment", hex(p + 2, 1));
      align_ = (p[2] & 0x0F) % 3;  // "0".."2" as well as 0..2
      return 3;
    case 0x74:
      if (!with(3)) return 0;
      journal("character-table", hex(p + 2, 1));
      char_table_ = p[2];
      return 3;
    case 0x2D:
      if (!with(3)) return 0;
      journal("underline", hex(p + 2, 1));
      style_.underline = (p[2] & 0x0F) != 0;
      return 3;
    case 0x33:
      if (!with(3)) return 0;
      journal("line-spacing", hex(p + 2, 1));
      line_spacing_ = std::max(0, p[2] - kFontAHeight);
      return 3;
    case 0x32:
      journal("default-line-spacing");
      line_spacing_ = 6;
      return 2;
    case 0x69:
    case 0x6D:
      journal(c == 0x69 ? "full-cut" : "partial-cut");
      cut(c == 0x69 ? "full" : "partial");
      return 2;
    case 0x21: {
      if (!with(3)) return 0;
      if (!pos && (p[2] == 0x04 || p[2] == 0x05)) {
        if (!with(4)) return 0;
        const bool on = p[3] != 0;
        journal(p[2] == 0x04 ? "double-height" : "double-width", hex(p + 3, 1));
        (p[2] == 0x04 ? style_.double_height : style_.double_width) = on;
        return 4;
      }
      journal("print-mode", hex(p + 2, 1));
      style_.small = p[2] & 0x01;
      style_.bold = p[2] & 0x08;
      style_.double_height = p[2] & 0x10;
      style_.double_width = p[2] & 0x20;
      style_.underline = p[2] & 0x80;
      return 3;
    }
    default:
      break;
  }
  if (!pos) {
    switch (c) {
      case 0x48:
        journal("size-normal");
        style_.condensed = style_.small = false;
        return 2;
      case 0x0F:
        journal("condensed");
        style_.condensed = true;
        return 2;
      case 0x45:
      case 0x46:
        journal(c == 0x45 ? "bold-on" : "bold-off");
        style_.bold = c == 0x45;
        return 2;
      case 0x34:
      case 0x35:
        journal(c == 0x34 ? "italic-on" : "italic-off");
        style_.italic = c == 0x34;
        return 2;
      case 0x56:
        journal("quadruple-on");
        style_.quadruple = true;
        return 2;
      case 0x57:
        if (!with(3)) return 0;
        journal("quadruple-off", hex(p + 2, 1));
        style_.quadruple = false;
        return 3;
      case 0x41:
        if (!with(3)) return 0;
        journal("feed-dots", hex(p + 2, 1));
        flush_line_for_graphics();
        feed_dots(p[2]);
        return 3;
      case 0x77:
        journal("feed-to-cut");
        flush_line_for_graphics();
        feed_dots(64);
        return 2;
      case 0x79:
        if (!with(3)) return 0;
        journal("panel-keys", hex(p + 2, 1));
        saved_.panel_keys = p[2] == '1';
        save_state();
        return 3;
      case 0x5B:
        if (!with(3)) return 0;
        journal("print-unicode-range", hex(p + 2, 1));
        unicode_page(p[2]);
        return 3;
      case 0x5A:
        journal("print-supported-sets");
        supported_sets_page();
        return 2;
      default:
        return unknown(p, n);
    }
  }
  switch (c) {
    case 0x45:
    case 0x47:
      if (!with(3)) return 0;
      journal("bold", hex(p + 2, 1));
      style_.bold = p[2] & 1;
      return 3;
    case 0x4D:
      if (!with(3)) return 0;
      journal("font", hex(p + 2, 1));
      style_.small = (p[2] & 0x0F) == 1;
      return 3;
    case 0x64:
      if (!with(3)) return 0;
      journal("feed-lines", hex(p + 2, 1));
      flush_line_for_graphics();
      feed_dots(p[2] * (kFontAHeight + line_spacing_));
      return 3;
    case 0x4A:
      if (!with(3)) return 0;
      journal("feed-dots", hex(p + 2, 1));
      flush_line_for_graphics();
      feed_dots(p[2]);
      return 3;
    case 0x63:
      if (!with(4)) return 0;
      if (p[2] == 0x35) {
        journal("panel-keys", hex(p + 3, 1));
        saved_.panel_keys = (p[3] & 1) == 0;
        save_state();
      } else {
        journal("ignored", hex(p, 4));
      }
      return 4;
    case 0x28: {
      if (!with(5)) return 0;
      const size_t len = 5 + static_cast<size_t>(le16(p + 3));
      if (!with(len)) return 0;
      if (p[2] == 0x41 && len == 10 && p[5] == 0x61 && p[6] == 0x64) {
        journal("buzzer", hex(p + 7, 3));
      } else {
        journal("ignored", hex(p, std::min<size_t>(len, 8)));
      }
      return len;
    }
    default:
      return unknown(p, n);
  }
}

size_t Printer::gs(const uint8_t* p, size_t n) {
  if (n < 2) return 0;
  auto with = [&](size_t len) { return n >= len; };
  switch (p[1]) {
    case 0xF9:
      return gs_maker(p, n);
    case 0xF8:
      if (!with(3)) return 0;
      if (p[2] != 0x46) return unknown(p, n);
      journal("restart");
      restart();
      return 3;
    case 0xFA:
      if (!with(3)) return 0;
      journal("printer-language", hex(p + 2, 1));
      saved_.language = p[2] >= '0' && p[2] <= '2' ? p[2] - '0' : 0;
      save_state();
      return 3;
    case 0x21:
      if (!with(3)) return 0;
      journal("character-size", hex(p + 2, 1));
      style_.width_mul = ((p[2] >> 4) & 7) + 1;
      style_.height_mul = (p[2] & 7) + 1;
      return 3;
    case 0x56: {
      if (!with(3)) return 0;
      const uint8_t m = p[2];
      if (m == 0x41 || m == 0x42) {
        if (!with(4)) return 0;
        journal("feed-and-cut", hex(p + 2, 2));
        flush_line_for_graphics();
        feed_dots(p[3]);
        cut(m == 0x41 ? "full" : "partial");
        return 4;
      }
      journal("cut", hex(p + 2, 1));
      cut((m & 1) ? "partial" : "full");
      return 3;
    }
    case 0x68:
    case 0x77:
    case 0x48:
    case 0x66: {
      if (!with(3)) return 0;
      const int v = p[2];
      switch (p[1]) {
        case 0x68:
          journal("barcode-height", hex(p + 2, 1));
          bc_height_ = std::max(1, v);
          break;
        case 0x77:
          journal("barcode-module", hex(p + 2, 1));
          bc_module_ = std::clamp(v, 1, 6);
          break;
        case 0x48:
          journal("barcode-text-position", hex(p + 2, 1));
          bc_hri_ = (v & 0x0F) & 3;
          break;
        default:
          journal("barcode-text-font", hex(p + 2, 1));
          bc_font_ = v & 1;
          break;
      }
      return 3;
    }
    case 0x4C:
      if (!with(4)) return 0;
      journal("left-margin", hex(p + 2, 2));
      bc_margin_ = le16(p + 2);
      return 4;
    case 0x6B:
      return gs_barcode(p, n);
    case 0x28: {
      if (!with(5)) return 0;
      const size_t len = 5 + static_cast<size_t>(le16(p + 3));
      if (!with(len)) return 0;
      if (p[2] == 0x6B) return gs_symbol(p, n);
      journal("ignored", hex(p, std::min<size_t>(len, 8)));
      return len;
    }
    case 0x76: {
      if (!with(3)) return 0;
      if (p[2] != 0x30) return unknown(p, n);
      if (!with(8)) return 0;
      const int x = le16(p + 4), y = le16(p + 6);
      const size_t len = 8 + static_cast<size_t>(x) * static_cast<size_t>(y);
      if (!with(len)) return 0;
      journal("raster", hex(p + 3, 5) + " " + payload(p + 8, len - 8));
      print_raster(p[3], x, y, p + 8);
      return len;
    }
    case 0x2A: {
      if (!with(4)) return 0;
      const int x = p[2], y = p[3];
      const size_t len = 4 + static_cast<size_t>(x * y * 8);
      if (!with(len)) return 0;
      journal("define-volatile-logo", hex(p + 2, 2) + " " + payload(p + 4, len - 4));
      if (x * y <= 1536) dl_logo_ = Logo{x * 8, y * 8, Bytes(p + 4, p + len)};
      return len;
    }
    case 0x2F:
      if (!with(3)) return 0;
      journal("print-volatile-logo", hex(p + 2, 1));
      dl_image_size_ = p[2] & 3;
      if (dl_logo_) print_logo(*dl_logo_, p[2] & 3);
      return 3;
    default:
      return unknown(p, n);
  }
}

size_t Printer::gs_maker(const uint8_t* p, size_t n) {
  if (n < 3) return 0;
  auto with = [&](size_t len) { return n >= len; };
  const uint8_t c = p[2];
  switch (c) {
    case 0x50: {
      journal("product-code");
      const std::string text = product_text(opt_.model);
      reply(Bytes(text.begin(), text.end()));
      return 3;
    }
    case 0x53:
      journal("extended-status");
      reply(extended_status());
      return 3;
    case 0x4C:
      journal("log");
      reply(log_reply());
      return 3;
    case 0x52:
      journal("restore-command-set");
      temp_set_.reset();
      reply({static_cast<uint8_t>(escpos() ? 1 : 0)});
      return 3;
    case 0x55:
      return gs_firmware(p, n);
    case 0x44:
      if (!with(5)) return 0;
      journal("buzzer-after-cut", hex(p + 3, 2));
      saved_.buzzer_mode = p[3];
      saved_.buzzer_time = p[4];
      save_state();
      return 5;
    case 0x57: {
      if (!with(8)) return 0;
      const size_t len = 8 + static_cast<size_t>(p[6]) + p[7];
      if (!with(len)) return 0;
      // The pass phrase stays out of the journal.
      journal("wifi-settings", hex(p + 3, 5) + " ssid " + quoted(p + 8, p[6]));
      saved_.wifi_mode = p[3];
      saved_.wifi_security = p[4];
      saved_.wifi_channel = p[5];
      saved_.wifi_ssid.assign(reinterpret_cast<const char*>(p + 8), p[6]);
      save_state();
      return len;
    }
    default:
      break;
  }
  // The rest take one byte.
  static constexpr std::string_view one_byte_commands(
      "\x43\x41\x59\x54\x35\x37\x38\x2B\x21\x2D\x23\x20\x1F\x2C\x29");
  if (one_byte_commands.find(static_cast<char>(c)) == std::string_view::npos) return unknown(p, n);
  if (!with(4)) return 0;
  const uint8_t v = p[3];
  const std::string arg = hex(p + 3, 1);
  auto digit = [&](int max) { return v >= '0' && v <= '0' + max ? v - '0' : -1; };
  switch (c) {
    case 0x43:
      if (v == 0) {
        journal("command-set-query");
        reply({static_cast<uint8_t>(escpos() ? 1 : 0)});
      } else if (v == 1) {
        journal("settings-query");
        reply(settings_reply());
      } else {
        journal("ignored", hex(p, 4));
      }
      return 4;
    case 0x41:
      journal("kanji-query", arg);
      reply({static_cast<uint8_t>(opt_.model == Model::Vt5600 ? 'N' : 'E')});
      return 4;
    case 0x59:
      journal("sync", arg);
      reply({v});
      return 4;
    case 0x54:
      journal("temporary-command-set", arg);
      if (v <= 1) temp_set_ = v;
      reply({static_cast<uint8_t>(escpos() ? 1 : 0)});
      return 4;
    case 0x35:
      journal("saved-command-set", arg);
      if (v <= 1) saved_.command_set = v;
      save_state();
      return 4;
    case 0x37:
      journal("code-system", arg);
      if (code_page_index(v) >= 0) saved_.code_page = v;
      save_state();
      return 4;
    case 0x38:
      journal("ideogram-mode", arg);
      saved_.ideogram = v;
      save_state();
      return 4;
    case 0x2B:
      journal("intensity", arg);
      if (digit(4) >= 0) saved_.intensity = digit(4);
      save_state();
      return 4;
    case 0x21:
      journal("paper-width", arg);
      if (static_cast<size_t>(v) < print_widths(opt_.model).size()) saved_.width_index = v;
      save_state();
      if (page_) page_->set_width(print_width());
      return 4;
    case 0x2D:
      journal("priority", arg);
      if (digit(1) >= 0) saved_.priority = digit(1);
      save_state();
      return 4;
    case 0x23:
      journal("partial-cut-timing", arg);
      if (v <= 100) saved_.cut_timing = v;
      save_state();
      return 4;
    case 0x20:
      journal("cut-test-before", arg);
      return 4;
    case 0x1F:
      journal("cut-test-after", arg);
      return 4;
    case 0x2C:
      journal("near-end-sensor", arg);
      if (digit(1) >= 0) saved_.near_end_sensor = digit(1);
      save_state();
      return 4;
    case 0x29:
      journal("print-configuration", arg);
      settings_page();
      return 4;
    default:
      return unknown(p, n);
  }
}

size_t Printer::gs_firmware(const uint8_t* p, size_t n) {
  if (n < 4) return 0;
  auto with = [&](size_t len) { return n >= len; };
  const bool refuse = opt_.faults.refuse_firmware;
  auto answer = [&](bool ok) { reply({ok && !refuse ? kAck : kNak}); };
  switch (p[3]) {
    case 0x01:
    case 0x10:
      if (!with(8)) return 0;
      journal(p[3] == 0x01 ? "firmware-image-begin" : "firmware-set-begin", hex(p + 4, 4));
      fw_ = Transfer{};
      fw_.image = p[3] == 0x01;
      fw_.set = !fw_.image;
      fw_.expected = le32(p + 4);
      {
        // More than the printer's flash holds is refused before anything is taken.
        const bool ok = !refuse && fw_.expected > 0 && fw_.expected <= kFlashSize;
        if (ok && fw_.image) fw_.data.reserve(fw_.expected);
        answer(ok);
        if (!ok) fw_ = Transfer{};
      }
      return 8;
    case 0x02: {
      if (!with(6)) return 0;
      const size_t len = 6 + static_cast<size_t>(le16(p + 4));
      if (!with(len)) return 0;
      journal("firmware-data", payload(p + 6, len - 6));
      const bool open = fw_.image || fw_.file_open;
      const size_t limit = fw_.image ? fw_.expected : fw_.file_size;
      const bool fits = open && fw_.data.size() + len - 6 <= limit;
      if (fits) fw_.data.insert(fw_.data.end(), p + 6, p + len);
      answer(fits && len > 6);
      return len;
    }
    case 0x03: {
      if (!with(8)) return 0;
      journal("firmware-image-end", hex(p + 4, 4));
      const bool ok = fw_.image && !refuse;
      if (ok)
        install_image(le32(p + 4));
      else
        answer(false);
      fw_ = Transfer{};
      return 8;
    }
    case 0x11: {
      if (!with(5)) return 0;
      const size_t k = p[4];
      if (!with(5 + k + 4)) return 0;
      const std::string name(reinterpret_cast<const char*>(p + 5), k);
      journal("firmware-file-begin", quoted(p + 5, k) + " " + hex(p + 5 + k, 4));
      const uint32_t size = le32(p + 5 + k);
      const bool ok = fw_.set && !fw_.file_open && plain_file_name(name) && size <= fw_.expected;
      if (ok) {
        fw_.file_open = true;
        fw_.file_name = name;
        fw_.file_size = size;
        fw_.data.clear();
        fw_.data.reserve(size);
      }
      answer(ok);
      return 5 + k + 4;
    }
    case 0x12: {
      if (!with(8)) return 0;
      journal("firmware-file-end", hex(p + 4, 4));
      bool ok = fw_.file_open && !refuse && fw_.data.size() == fw_.file_size &&
                crc32(fw_.data.data(), fw_.data.size()) == le32(p + 4);
      if (ok && !opt_.firmware_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opt_.firmware_dir, ec);
        const auto path = opt_.firmware_dir / fw_.file_name;
        std::filesystem::create_directories(path.parent_path(), ec);
        ok = write_file(path, fw_.data.data(), fw_.data.size());
      }
      if (ok) {
        fw_.files.push_back(fw_.file_name);
        announce("firmware file " + fw_.file_name + ": " + std::to_string(fw_.data.size()) +
                 " bytes");
      }
      fw_.file_open = false;
      fw_.data.clear();
      answer(ok);
      return 8;
    }
    case 0x13: {
      if (!with(5)) return 0;
      const size_t k = p[4];
      if (!with(5 + k)) return 0;
      const std::string name(reinterpret_cast<const char*>(p + 5), k);
      journal("firmware-mount-boot-file", quoted(p + 5, k));
      const bool ok =
          fw_.set && std::find(fw_.files.begin(), fw_.files.end(), name) != fw_.files.end();
      if (ok) announce("firmware boot file " + name);
      answer(ok);
      return 5 + k;
    }
    case 0x14: {
      journal("firmware-set-end");
      const bool ok = fw_.set && !fw_.file_open;
      if (ok && !refuse) {
        ++firmware_updates_;
        announce("firmware file set complete: " + std::to_string(fw_.files.size()) + " files");
      }
      answer(ok);
      fw_ = Transfer{};
      return 4;
    }
    default:
      return unknown(p, n);
  }
}

void Printer::install_image(uint32_t crc) {
  const Bytes& d = fw_.data;
  bool ok = d.size() == fw_.expected && crc32(d.data(), d.size()) == crc && d.size() >= 16 &&
            std::memcmp(d.data(), "VTFW", 4) == 0 && d[4] == model_code(opt_.model) &&
            le32(d.data() + 8) == d.size() - 16 &&
            le32(d.data() + 12) == crc32(d.data() + 16, d.size() - 16);
  if (ok && !opt_.firmware_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(opt_.firmware_dir, ec);
    ok = write_file(opt_.firmware_dir / "image.bin", d.data(), d.size());
  }
  if (ok) {
    ++firmware_updates_;
    announce("firmware image installed: " + std::to_string(d.size()) + " bytes");
  }
  reply({ok ? kAck : kNak});
}

size_t Printer::gs_barcode(const uint8_t* p, size_t n) {
  if (n < 3) return 0;
  const uint8_t m = p[2];
  if (m <= 6) {  // data ended by NUL
    const auto* end = static_cast<const uint8_t*>(std::memchr(p + 3, 0, n - 3));
    if (!end) return 0;
    const size_t len = static_cast<size_t>(end - p) + 1;
    journal("barcode", hex(p + 2, 1) + " " + quoted(p + 3, len - 4));
    static const int types[] = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47};
    print_linear(types[m], std::string(reinterpret_cast<const char*>(p + 3), len - 4));
    return len;
  }
  if (m == 0x51) {  // ESC/Vort QR code
    if (n < 9) return 0;
    const size_t len = 9 + static_cast<size_t>(le16(p + 7));
    if (n < len) return 0;
    journal("qr-code", hex(p + 3, 4) + " " + quoted(p + 9, len - 9));
    print_matrix(BARCODE_QRCODE, std::clamp<int>(p[3], 0, 3) + 1, std::clamp<int>(p[4], 1, 16),
                 std::clamp<int>(p[5], 1, 40),
                 std::string_view(reinterpret_cast<const char*>(p + 9), len - 9));
    return len;
  }
  if (n < 4) return 0;
  const size_t len = 4 + static_cast<size_t>(p[3]);
  if (n < len) return 0;
  journal("barcode", hex(p + 2, 1) + " " + quoted(p + 4, len - 4));
  print_linear(m, std::string(reinterpret_cast<const char*>(p + 4), len - 4));
  return len;
}

size_t Printer::gs_symbol(const uint8_t* p, size_t) {
  // 1D 28 6B pL pH cn fn [parameters]; the caller has the whole command.
  const size_t len = 5 + static_cast<size_t>(le16(p + 3));
  const uint8_t cn = len > 5 ? p[5] : 0, fn = len > 6 ? p[6] : 0;
  const uint8_t* arg = p + 7;
  const size_t args = len > 7 ? len - 7 : 0;
  const std::string args_hex = hex(arg, std::min<size_t>(args, 4));
  auto data = [&] { return std::string(reinterpret_cast<const char*>(arg + 1), args - 1); };
  if (cn == 0x31) {
    switch (fn) {
      case 0x41:
        journal("qr-model", args_hex);
        if (args >= 1) qr_model_ = arg[0];
        return len;
      case 0x43:
        journal("qr-module-size", args_hex);
        if (args >= 1) qr_module_ = std::clamp<int>(arg[0], 1, 16);
        return len;
      case 0x45:
        journal("qr-error-level", args_hex);
        if (args >= 1) qr_ecc_ = arg[0];
        return len;
      case 0x42:
        journal("qr-version", args_hex);
        if (args >= 1) qr_version_ = std::max<int>(1, arg[0]);
        return len;
      case 0x50:
        journal("qr-store", args >= 1 ? quoted(arg + 1, args - 1) : "");
        qr_data_ = args >= 1 ? data() : "";
        return len;
      case 0x51: {
        journal("qr-print");
        const bool micro = qr_model_ == 0x33;
        const int ecc = std::clamp(qr_ecc_ - 0x30, 0, 3) + 1;
        print_matrix(micro ? BARCODE_MICROQR : BARCODE_QRCODE, micro ? std::min(ecc, 3) : ecc,
                     qr_module_, std::min(qr_version_, micro ? 4 : 40), qr_data_);
        return len;
      }
      default:
        break;
    }
  } else if (cn == 0x30) {
    switch (fn) {
      case 0x41:
        journal("pdf417-columns", args_hex);
        if (args >= 1) pdf_columns_ = std::min<int>(arg[0], 30);
        return len;
      case 0x42:
        journal("pdf417-rows", args_hex);
        if (args >= 1) pdf_rows_ = arg[0] == 0 ? 0 : std::clamp<int>(arg[0], 3, 90);
        return len;
      case 0x43:
        journal("pdf417-module-width", args_hex);
        if (args >= 1) pdf_module_ = std::clamp<int>(arg[0], 1, 8);
        return len;
      case 0x44:
        journal("pdf417-row-height", args_hex);
        if (args >= 1) pdf_row_height_ = std::clamp<int>(arg[0], 1, 8);
        return len;
      case 0x45:
        journal("pdf417-error-level", args_hex);
        if (args >= 2) pdf_ecc_ = std::clamp(arg[1] - 0x30, 0, 8);
        return len;
      case 0x50:
        journal("pdf417-store", args >= 1 ? quoted(arg + 1, args - 1) : "");
        pdf_data_ = args >= 1 ? data() : "";
        return len;
      case 0x51: {
        journal("pdf417-print");
        flush_line_for_graphics();
        if (!can_print()) return len;
        std::string error;
        QImage symbol =
            draw_symbol(BARCODE_PDF417, pdf_data_, pdf_ecc_, pdf_columns_, pdf_rows_, error);
        if (symbol.isNull()) {
          journal("symbol-refused", error);
          return len;
        }
        // zint draws a row three modules high; the printer makes it row-height modules.
        const int quiet = 2 * pdf_module_;
        QImage scaled = symbol.scaled(symbol.width() * pdf_module_,
                                      symbol.height() * pdf_module_ * pdf_row_height_ / 3,
                                      Qt::IgnoreAspectRatio, Qt::FastTransformation);
        page_->feed(quiet);
        page_->picture(scaled, align_);
        page_->feed(quiet);
        return len;
      }
      default:
        break;
    }
  }
  journal("ignored", hex(p, std::min<size_t>(len, 8)));
  return len;
}

void Printer::print_matrix(int type, int ecc, int module, int version, std::string_view data) {
  flush_line_for_graphics();
  if (!can_print()) return;
  std::string error;
  QImage symbol;
  // The version given is the smallest; a symbol grows until the data fits.
  const int largest = type == BARCODE_MICROQR ? 4 : 40;
  for (int v = std::max(1, version); v <= largest && symbol.isNull(); ++v)
    symbol = draw_symbol(type, data, ecc, v, 0, error);
  if (symbol.isNull()) {
    journal("symbol-refused", error);
    return;
  }
  page_->feed(module * 2);
  page_->picture(symbol.scaled(symbol.width() * module, symbol.height() * module,
                               Qt::IgnoreAspectRatio, Qt::FastTransformation),
                 align_);
  page_->feed(module * 2);
}

void Printer::print_linear(int type, std::string data) {
  flush_line_for_graphics();
  if (!can_print()) return;
  int symbology = 0;
  switch (type) {
    case 0x41:
      symbology = BARCODE_UPCA;
      break;
    case 0x42:
      symbology = BARCODE_UPCE;
      break;
    case 0x43:
    case 0x44:
    case 0x82:
      symbology = BARCODE_EANX;
      break;
    case 0x45:
      symbology = BARCODE_CODE39;
      break;
    case 0x46:
      symbology = BARCODE_C25INTER;
      break;
    case 0x47:
      symbology = BARCODE_CODABAR;
      // Data without its start and stop characters gets A and B.
      if (data.empty() || !std::strchr("ABCDabcd", data.front())) data = "A" + data + "B";
      break;
    case 0x48:
      symbology = BARCODE_CODE93;
      break;
    case 0x49:
      symbology = BARCODE_CODE128;
      // A leading code-set choice ("{A", "{B", "{C") is the printer's business, not data.
      if (data.size() >= 2 && data[0] == '{' && data[1] >= 'A' && data[1] <= 'C') data.erase(0, 2);
      break;
    case 0x80:
      symbology = BARCODE_MSI_PLESSEY;
      break;
    case 0x81:
      symbology = BARCODE_PLESSEY;
      break;
    default:
      journal("barcode-refused", "unknown type");
      return;
  }
  if ((type == 0x43 && data.size() != 12 && data.size() != 13) ||
      (type == 0x44 && data.size() != 7 && data.size() != 8)) {
    journal("barcode-refused", "wrong length");
    return;
  }
  if (type == 0x45 && data.size() >= 2 && data.front() == '*' && data.back() == '*')
    data = data.substr(1, data.size() - 2);  // the start and stop characters are drawn anyway
  std::string error, text;
  const QImage symbol = draw_symbol(symbology, data, 0, 0, 0, error, &text);
  if (symbol.isNull()) {
    journal("barcode-refused", error);
    return;
  }
  // One scan line of zint's drawing is the whole barcode: stretch it to the module and height.
  // Mid-height, where an add-on's shorter bars are drawn too.
  QImage bars = symbol.copy(0, symbol.height() / 2, symbol.width(), 1)
                    .scaled(symbol.width() * bc_module_, bc_height_, Qt::IgnoreAspectRatio,
                            Qt::FastTransformation);
  TextStyle hri;
  hri.small = bc_font_ == 1;
  std::vector<Glyph> glyphs;
  for (unsigned char c : text.empty() ? data : text)
    glyphs.push_back({platform::cp1252_to_codepoint(c), hri});
  const int x = bc_margin_ > 0 ? bc_margin_ : -1;
  if (bc_hri_ & 1) page_->text_line(glyphs, 1, 2);
  page_->picture(bars, align_, x);
  if (bc_hri_ & 2) page_->text_line(glyphs, 1, 2);
  page_->feed(8);
}

void Printer::print_raster(int mode, int bytes_per_row, int rows, const uint8_t* data) {
  flush_line_for_graphics();
  if (!can_print() || bytes_per_row == 0 || rows == 0) return;
  QImage image(bytes_per_row * 8, rows, QImage::Format_RGB32);
  for (int y = 0; y < rows; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bytes_per_row * 8; ++x) {
      const bool black = data[y * bytes_per_row + x / 8] & (0x80 >> (x % 8));
      row[x] = black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
  }
  const int wm = (mode & 1) ? 2 : 1, hm = (mode & 2) ? 2 : 1;
  if (wm > 1 || hm > 1) image = image.scaled(image.width() * wm, rows * hm);
  page_->picture(image, 0, 0);
}

void Printer::print_logo(const Logo& logo, int mode) {
  flush_line_for_graphics();
  if (!can_print() || logo.width == 0 || logo.height == 0) return;
  QImage image(logo.width, logo.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  const int column_bytes = logo.height / 8;
  for (int x = 0; x < logo.width; ++x)
    for (int y = 0; y < logo.height; ++y)
      if (logo.data[static_cast<size_t>(x * column_bytes + y / 8)] & (0x80 >> (y % 8)))
        image.setPixel(x, y, qRgb(0, 0, 0));
  const int wm = (mode & 1) ? 2 : 1, hm = (mode & 2) ? 2 : 1;
  if (wm > 1 || hm > 1) image = image.scaled(logo.width * wm, logo.height * hm);
  page_->picture(image, align_);
}

size_t Printer::fs(const uint8_t* p, size_t n) {
  if (n < 2) return 0;
  auto with = [&](size_t len) { return n >= len; };
  switch (p[1]) {
    case 0x71: {
      if (!with(3)) return 0;
      // Every logo's size comes before its data: walk them all before taking any.
      size_t at = 3;
      std::vector<Logo> logos;
      for (int i = 0; i < p[2]; ++i) {
        if (!with(at + 4)) return 0;
        const int x = le16(p + at), y = le16(p + at + 2);
        const size_t size = static_cast<size_t>(x) * static_cast<size_t>(y) * 8;
        if (!with(at + 4 + size)) return 0;
        logos.push_back({x * 8, y * 8, Bytes(p + at + 4, p + at + 4 + size)});
        at += 4 + size;
      }
      journal("define-nv-logos", hex(p + 2, 1) + " " + payload(p + 3, at - 3));
      nv_logos_ = std::move(logos);
      save_state();
      return at;
    }
    case 0x70:
      if (!with(4)) return 0;
      journal("print-nv-logo", hex(p + 2, 2));
      if (p[2] >= 1 && static_cast<size_t>(p[2]) <= nv_logos_.size())
        print_logo(nv_logos_[p[2] - 1], p[3] & 3);
      return 4;
    case 0x26:
    case 0x2E:
      journal(p[1] == 0x26 ? "kanji-on" : "kanji-off");
      kanji_mode_ = p[1] == 0x26;
      return 2;
    case 0x43:
      if (!with(3)) return 0;
      journal("kanji-code-system", hex(p + 2, 1));
      kanji_system_ = p[2] & 1;
      return 3;
    case 0x53:
      if (!with(4)) return 0;
      journal("kanji-spacing", hex(p + 2, 2));
      kanji_right_ = p[2];
      kanji_left_ = p[3];
      return 4;
    case 0x21:
      if (!with(3)) return 0;
      journal("kanji-print-mode", hex(p + 2, 1));
      kanji_dw_ = p[2] & 0x04;
      kanji_dh_ = p[2] & 0x08;
      kanji_ul_ = p[2] & 0x80;
      return 3;
    case 0x2D:
      if (!with(3)) return 0;
      journal("kanji-underline", hex(p + 2, 1));
      kanji_ul_ = (p[2] & 0x0F) != 0;
      return 3;
    default:
      return unknown(p, n);
  }
}

size_t Printer::dle(const uint8_t* p, size_t n) {
  if (n < 2) return 0;
  if (p[1] == 0x04) {
    if (n < 3) return 0;
    journal("real-time-status", hex(p + 2, 1));
    const auto& f = opt_.faults;
    uint8_t s = 0x12;
    switch (p[2]) {
      case 1:
        if (f.drawer_open) s |= 0x04;
        if (f.offline) s |= 0x08;
        break;
      case 2:
        if (f.cover_open) s |= 0x04;
        if (f.paper_out) s |= 0x20;
        if (f.cutter_error || f.high_temperature) s |= 0x40;
        break;
      case 3:
        if (f.cutter_error) s |= 0x08;
        if (f.high_temperature) s |= 0x40;
        break;
      case 4:
        if (f.paper_near_end) s |= 0x0C;
        if (f.paper_out) s |= 0x60;
        break;
      default:
        break;
    }
    reply({s});
    return 3;
  }
  if (p[1] == 0x14) {
    if (n < 5) return 0;
    journal("real-time-pulse", hex(p + 2, 3));
    ++pulses_;
    return 5;
  }
  return unknown(p, n);
}

Bytes Printer::extended_status() const {
  const auto& f = opt_.faults;
  if (f.power_off) return {0, 0, 0, 0};
  Bytes s{0x01, 0x00, 0x00, 0x03};
  if (f.offline) s[0] |= 0x08;
  if (!f.cover_open) s[1] |= 0x80;
  if (f.paper_out) s[1] |= 0x20;
  if (f.paper_near_end) s[1] |= 0x02;
  if (f.cutter_error) s[2] |= 0x08;
  if (f.high_temperature) s[3] = 0x04;  // out of range: no normal mark
  return s;
}

Bytes Printer::settings_reply() const {
  Bytes r(34, 0);
  const TextStyle t = text_style();
  r[0] = static_cast<uint8_t>(std::min(255, kFontAHeight + line_spacing_));
  r[1] = style_.small ? 1 : style_.condensed ? 2 : 0;
  r[2] = style_.underline;
  r[3] = style_.bold;
  r[4] = style_.italic;
  r[5] = t.width_mul > 1;
  r[6] = t.height_mul > 1;
  r[7] = style_.line_double_width;
  r[8] = 0;
  r[9] = static_cast<uint8_t>(std::max(0, code_page_index(saved_.code_page)));
  r[10] = 2;
  r[11] = static_cast<uint8_t>(saved_.intensity);
  r[12] = static_cast<uint8_t>(align_);
  r[14] = static_cast<uint8_t>(dl_image_size_);
  r[27] = kanji_mode_;
  r[29] = kanji_dw_;
  r[30] = kanji_dh_;
  r[31] = kanji_ul_;
  r[32] = static_cast<uint8_t>(kanji_right_);
  r[33] = static_cast<uint8_t>(kanji_left_);
  return r;
}

Bytes Printer::log_reply() const {
  const std::vector<std::string> lines = {
      model_name(opt_.model) + " log",
      "Firmware version: 1.00.0",
      "Power-ups: " + std::to_string(power_ups_),
      "Lines printed: " + std::to_string(lines_printed_),
      "Cuts: " + std::to_string(cuts_),
      "Drawer pulses: " + std::to_string(pulses_),
      "Firmware updates: " + std::to_string(firmware_updates_),
      std::string("Command set: ") + (saved_.command_set ? "ESC/POS" : "ESC/Vort"),
      "Print width: " + std::to_string(print_width()) + " dots",
      "Intensity: " + std::to_string(saved_.intensity),
      "Partial-cut timing: " + std::to_string(saved_.cut_timing),
      std::string("Paper near-end sensor: ") + (saved_.near_end_sensor ? "on" : "off"),
      "Buzzer after cut: mode " + std::to_string(saved_.buzzer_mode) + ", " +
          std::to_string(saved_.buzzer_time * 100) + " ms",
      "Non-volatile logos: " + std::to_string(nv_logos_.size()),
  };
  std::string text;
  for (const auto& l : lines) {
    if (text.size() + l.size() + 2 > 700) break;
    text += l + "\r\n";
  }
  text.resize(700, ' ');
  return Bytes(text.begin(), text.end());
}

void Printer::settings_page() {
  const char* sets[] = {"ESC/Vort", "ESC/POS"};
  static const char* code_pages[] = {
      "437",       "850",           "860",           "858",    "866",
      "864",       "International", "UTF-8",         "BIG5",   "EUC-CN",
      "Shift JIS", "JIS",           "Unicode 24x24", "GB2312", "862"};
  print_lines(
      {"*** " + model_name(opt_.model) + " configuration ***",
       std::string("Command set: ") + sets[saved_.command_set & 1],
       std::string("Code page: ") + code_pages[std::max(0, code_page_index(saved_.code_page))],
       "Ideogram mode: " + std::to_string(saved_.ideogram),
       "Intensity: " + std::to_string(saved_.intensity),
       "Print width: " + std::to_string(print_width()) + " dots",
       std::string("Priority: ") + (saved_.priority ? "quality" : "speed"),
       "Partial-cut timing: " + std::to_string(saved_.cut_timing),
       std::string("Paper near-end sensor: ") + (saved_.near_end_sensor ? "on" : "off"),
       std::string("Panel keys: ") + (saved_.panel_keys ? "on" : "off"),
       "Language: " + std::to_string(saved_.language), "Wi-Fi SSID: " + saved_.wifi_ssid});
  cut("full");
}

void Printer::unicode_page(int range) {
  flush_line_for_graphics();
  char title[40];
  std::snprintf(title, sizeof title, "Unicode range %02X00-%02XFF", range, range);
  print_lines({title});
  for (int row = 0; row < 8; ++row) {
    for (int c = 0; c < 32; ++c) {
      const char32_t cp = static_cast<char32_t>(range << 8 | row << 5 | c);
      line_.push_back({cp < 0x20 ? U'.' : cp, TextStyle{}});
    }
    print_line();
  }
}

void Printer::supported_sets_page() {
  print_lines({"Supported character sets:", "00 Basic Latin", "01 Latin-1 Supplement",
               "02 Latin Extended-B", "03 IPA Extensions", "04 Greek and Coptic", "05 Cyrillic",
               "06 Hebrew", "4E-9F CJK Unified Ideographs"});
}

void Printer::load_state() {
  if (opt_.state_dir.empty()) return;
  std::ifstream settings(opt_.state_dir / "settings.txt");
  std::string key;
  std::map<std::string, int*> ints = {
      {"command_set", &saved_.command_set}, {"code_page", &saved_.code_page},
      {"ideogram", &saved_.ideogram},       {"intensity", &saved_.intensity},
      {"width_index", &saved_.width_index}, {"priority", &saved_.priority},
      {"cut_timing", &saved_.cut_timing},   {"near_end_sensor", &saved_.near_end_sensor},
      {"buzzer_mode", &saved_.buzzer_mode}, {"buzzer_time", &saved_.buzzer_time},
      {"language", &saved_.language},       {"panel_keys", &saved_.panel_keys},
  };
  while (settings >> key) {
    if (key == "wifi_ssid") {
      settings >> std::ws;
      std::getline(settings, saved_.wifi_ssid);
    } else if (auto it = ints.find(key); it != ints.end()) {
      settings >> *it->second;
    }
  }
  std::ifstream logos(opt_.state_dir / "nv-logos.bin", std::ios::binary);
  uint8_t head[4];
  while (logos.read(reinterpret_cast<char*>(head), 4)) {
    Logo logo{le16(head), le16(head + 2), {}};
    if (logo.width % 8 || logo.height % 8 || logo.width * logo.height > (1 << 24))
      break;  // not a file of ours
    logo.data.resize(static_cast<size_t>(logo.width) * logo.height / 8);
    if (!logos.read(reinterpret_cast<char*>(logo.data.data()),
                    static_cast<std::streamsize>(logo.data.size())))
      break;
    nv_logos_.push_back(std::move(logo));
  }
}

void Printer::save_state() {
  if (opt_.state_dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(opt_.state_dir, ec);
  std::ostringstream s;
  s << "command_set " << saved_.command_set << "\ncode_page " << saved_.code_page << "\nideogram "
    << saved_.ideogram << "\nintensity " << saved_.intensity << "\nwidth_index "
    << saved_.width_index << "\npriority " << saved_.priority << "\ncut_timing "
    << saved_.cut_timing << "\nnear_end_sensor " << saved_.near_end_sensor << "\nbuzzer_mode "
    << saved_.buzzer_mode << "\nbuzzer_time " << saved_.buzzer_time << "\nlanguage "
    << saved_.language << "\npanel_keys " << saved_.panel_keys << "\nwifi_ssid " << saved_.wifi_ssid
    << "\n";
  const std::string text = s.str();
  write_file(opt_.state_dir / "settings.txt", reinterpret_cast<const uint8_t*>(text.data()),
             text.size());
  Bytes logos;
  for (const auto& l : nv_logos_) {
    const int w = l.width, h = l.height;
    logos.insert(logos.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                               static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)});
    logos.insert(logos.end(), l.data.begin(), l.data.end());
  }
  write_file(opt_.state_dir / "nv-logos.bin", logos.data(), logos.size());
}

}  // namespace vortek_sim
