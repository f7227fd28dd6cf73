// The driver's command layer: one link at a time, the settings the calls keep, and every
// operation of the exported interface with its results (see VortekPrinters.h and PROTOCOL.md).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "encode/barcodes.h"
#include "encode/imaging.h"
#include "link/link.h"
#include "link/link_provider.h"

namespace vortek {

// Reply time limits of PROTOCOL.md, in milliseconds.
struct Limits {
  int write_idle = 1000;
  int query = 1000;
  int log = 2000;
  int sync = 5000;
  int firmware = 5000;
  int firmware_end = 10000;
  int gap = 100;  // between the bytes of one reply
};

class Printer {
 public:
  explicit Printer(std::unique_ptr<LinkProvider> links, Limits limits = {});
  ~Printer();

  // Link
  int open(std::string_view port);
  int close();
  int set_serial_rate(int baud);
  int set_flow_control(int mode);
  int force_unidirectional(int on);
  int parallel_mode();
  int set_tcp_port(int port);
  int found_serial_virtual(char* buffer, int all);
  int check_printer_virtual_serial();
  int set_model(int model);
  int update_usb_device(std::string_view text);
  int force_usb_port_open(int flag);
  int product_code(char* buffer, int size);
  int set_paper_width(int mm);

  // Raw I/O
  int send_raw(std::string_view bytes);
  int receive_raw(char* buffer, int length);
  int temp_command_set(int set);
  int temp_command_restore();

  // Status
  int extended_status(unsigned char* buffer);
  int status();
  int drawer_sensor();
  int read_log(char* buffer);

  // Printing
  int cut(int mode);
  int open_drawer(int command_set, int drawer);
  int print_file(const std::string& file);
  int set_barcode_layout(int height, int width, int position, int font, int margin);
  int print_barcode(Symbology symbology, std::string_view data);
  int print_pdf417(int module_width, int row_height, int error_level, int columns,
                   std::string_view data);
  int print_qr(int error_level, int module_size, int micro, int version, int encoding,
               std::string_view data);

  // Pictures and logos
  int select_dithering(int mode);
  int print_bitmap(const std::string& file, int landscape);
  int print_bitmap_special(const std::string& file, int width_percent, int height_percent,
                           int degrees);
  int print_nv_logo(int n, int mode);
  int print_dl_logo(int mode);
  int define_nv_logos(const std::vector<std::string>& files);
  int define_dl_logo(const std::string& file);
  int clear_nv_logos();

  // Firmware
  int firmware_image(const std::string& file, int* progress);
  int files_begin(int total_bytes);
  int files_send(const std::string& file, std::string_view target, int* progress);
  int files_mount(std::string_view target);
  int files_end();

  // Print width in dots: the paper less 4 mm of margins, 8 dots a millimetre.
  int print_width() const { return (paper_mm_ - 4) * 8; }

  // Rows of one raster band: small enough for the printer's buffer.
  static constexpr int kBandRows = 128;

 private:
  bool write(std::string_view bytes);
  // Sends a query and reads exactly n reply bytes within limit_ms; false when fewer came.
  bool query(std::string_view command, char* reply, size_t n, int limit_ms);
  // Sends bytes, then the sync command, and waits for its echo: the printer has handled them.
  bool send_synced(std::string_view bytes);
  // Picture commands paced by sync: at most one band is waiting in the printer at a time.
  bool send_bands(const std::vector<std::string>& bands);
  // One firmware step: 1 the printer took it (06), -1 refused (15), 0 no answer or link failed.
  int firmware_step(std::string_view command, int limit_ms);
  int firmware_data(std::string_view data, int* progress, long long done_before, long long total);
  void discard_input();
  // The picture's dots for the current dithering; 1, or the load result (-2, -3).
  int load_dots(const std::string& file, DotImage& out);

  std::unique_ptr<LinkProvider> links_;
  Limits limits_;
  std::unique_ptr<Link> link_;
  std::string port_name_;  // as IniciaPorta got it, upper-cased
  LinkOptions options_;
  std::string usb_text_ = "Vort";
  int model_ = 0;
  int paper_mm_ = 80;
  Dithering dithering_ = Dithering::Bayer;
  BarcodeLayout layout_;
  unsigned char sync_id_ = 0;
  long long set_total_ = 0;  // file set: bytes announced
  long long set_sent_ = 0;   // file set: bytes sent so far
};

}  // namespace vortek
