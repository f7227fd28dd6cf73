// The simulated Vortek printer: takes the bytes of printer_driver/PROTOCOL.md as they arrive, keeps
// the state they change, answers the queries and hands what it prints to the page renderer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page.h"

namespace vortek_sim {

using Bytes = std::vector<uint8_t>;

enum class Model { Vt7100, Vt7300, Vt5600 };

// "7100", "7300" or "5600".
std::optional<Model> parse_model(std::string_view text);
// "VT-7300 LX" and so on.
std::string model_name(Model model);
// The 10-byte product code.
std::string product_text(Model model);
// The model code of firmware images and of the library (05, 06, 08).
int model_code(Model model);

struct Faults {
  bool cover_open = false;
  bool paper_out = false;
  bool paper_near_end = false;
  bool cutter_error = false;
  bool high_temperature = false;
  bool offline = false;
  bool power_off = false;
  bool silent = false;
  bool drawer_open = false;
  bool refuse_firmware = false;
};

// Applies one fault word ("cover-open", "paper-ok", ...); false for a word it does not know.
bool apply_fault(Faults& faults, std::string_view word);
// The fault words, for the usage text.
const char* fault_words();

struct PrinterOptions {
  Model model = Model::Vt7300;
  std::filesystem::path state_dir;  // non-volatile logos and saved settings; none: kept in memory
  std::filesystem::path firmware_dir;  // firmware received; none: checked and dropped
  std::filesystem::path pages_dir;     // rendered pages; none: nothing rendered
  std::filesystem::path journal;       // one line per command; none: no journal
  int page_every = 0;                  // lines per page besides the cuts; 0: only cuts
  Faults faults;
};

class Printer {
 public:
  explicit Printer(PrinterOptions options);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Handles the bytes received and returns the replies to send back (none while silent).
  Bytes feed(const uint8_t* data, size_t size);
  Bytes feed(std::string_view bytes) {
    return feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  bool fault(std::string_view word);
  Faults faults() const;
  // Writes the page in progress, if anything was printed on it.
  void finish_page();
  // Called with a line of news (page written, firmware installed) on the thread that fed the bytes.
  void on_event(std::function<void(const std::string&)> listener);

 private:
  struct Style {
    bool bold = false, italic = false, underline = false, small = false, condensed = false;
    bool double_width = false, double_height = false, quadruple = false;
    bool line_double_width = false;     // 0E: until the end of the line
    int width_mul = 1, height_mul = 1;  // GS ! n
  };
  struct Saved {  // survives a restart; kept in the state folder
    int command_set = 0, code_page = 0, ideogram = 0, intensity = 2, width_index = 1;
    int priority = 0, cut_timing = 50, near_end_sensor = 1, buzzer_mode = 0, buzzer_time = 0;
    int language = 0, panel_keys = 1, wifi_mode = 0, wifi_security = 0, wifi_channel = 0;
    std::string wifi_ssid;
  };
  struct Logo {
    int width = 0, height = 0;  // dots
    Bytes data;                 // column by column, top first
  };
  struct Transfer {
    bool image = false, set = false, file_open = false;
    uint32_t expected = 0, file_size = 0;
    Bytes data;
    std::string file_name;
    std::vector<std::string> files;
  };

  size_t step(const uint8_t* p, size_t n);
  size_t esc(const uint8_t* p, size_t n);
  size_t gs(const uint8_t* p, size_t n);
  size_t gs_maker(const uint8_t* p, size_t n);
  size_t gs_firmware(const uint8_t* p, size_t n);
  size_t gs_symbol(const uint8_t* p, size_t n);
  size_t gs_barcode(const uint8_t* p, size_t n);
  size_t fs(const uint8_t* p, size_t n);
  size_t dle(const uint8_t* p, size_t n);
  size_t text(const uint8_t* p, size_t n);
  size_t unknown(const uint8_t* p, size_t n);

  void journal(std::string_view name, std::string_view args = {});
  void reply(Bytes bytes);
  bool escpos() const;
  bool can_print() const;
  void initialise();
  void restart();
  void print_line();
  void print_lines(const std::vector<std::string>& lines);
  void feed_dots(int dots);
  void cut(std::string_view how);
  void flush_line_for_graphics();
  TextStyle text_style() const;
  void print_logo(const Logo& logo, int mode);
  void print_raster(int mode, int bytes_per_row, int rows, const uint8_t* data);
  void print_linear(int type, std::string data);
  void print_matrix(int type, int ecc, int module, int version, std::string_view data);
  void settings_page();
  void unicode_page(int range);
  void supported_sets_page();
  void install_image(uint32_t crc);
  Bytes settings_reply() const;
  Bytes log_reply() const;
  Bytes extended_status() const;
  int print_width() const;
  void load_state();
  void save_state();
  void announce(const std::string& line);

  PrinterOptions opt_;
  mutable std::mutex mu_;
  Bytes in_;
  Bytes out_;
  std::FILE* journal_ = nullptr;
  std::function<void(const std::string&)> listener_;
  std::unique_ptr<PageRenderer> page_;

  Saved saved_;
  std::optional<int> temp_set_;
  Style style_;
  int align_ = 0, line_spacing_ = 6, char_table_ = 0;
  bool kanji_mode_ = false, kanji_dw_ = false, kanji_dh_ = false, kanji_ul_ = false;
  int kanji_system_ = 1, kanji_right_ = 0, kanji_left_ = 0;
  int dl_image_size_ = 0;
  std::vector<Glyph> line_;
  int lines_on_page_ = 0;
  // Barcode and symbol parameters.
  int bc_height_ = 162, bc_module_ = 3, bc_hri_ = 0, bc_font_ = 0, bc_margin_ = 0;
  int qr_model_ = 0x32, qr_module_ = 3, qr_ecc_ = 0x30, qr_version_ = 1;
  std::string qr_data_;
  int pdf_columns_ = 0, pdf_rows_ = 0, pdf_module_ = 3, pdf_row_height_ = 3, pdf_ecc_ = 1;
  std::string pdf_data_;
  std::vector<Logo> nv_logos_;
  std::optional<Logo> dl_logo_;
  Transfer fw_;
  // The log's counters.
  int power_ups_ = 1, lines_printed_ = 0, cuts_ = 0, firmware_updates_ = 0, pulses_ = 0;
};

}  // namespace vortek_sim
