#include "core/printer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

#include "core/crc32.h"
#include "core/firmware.h"
#include "link/serial_link.h"

namespace vortek {

namespace {

constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr size_t kFirmwareBlock = 4096;
constexpr size_t kLogBytes = 700;
constexpr size_t kNvLogoMemory = 300 * 1024;

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

std::string le32(uint32_t v) {
  return bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24 & 0xFF)});
}

void set_progress(int* progress, int value) {
  // Another thread may read it while the transfer runs.
  if (progress) std::atomic_ref<int>(*progress).store(value, std::memory_order_relaxed);
}

bool valid_target(std::string_view name) {
  return !name.empty() && name.size() <= 64 && name.find_first_of("/\\") == std::string_view::npos;
}

std::string upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace

Printer::Printer(std::unique_ptr<LinkProvider> links, Limits limits)
    : links_(std::move(links)), limits_(limits) {}

Printer::~Printer() { close(); }

// ---- Link ----------------------------------------------------------------------------------

int Printer::open(std::string_view port) {
  close();
  const auto name = parse_port_name(port);
  if (!name) return -3;
  if (name->kind == PortName::Kind::Usb && options_.usb_device.empty()) {
    options_.usb_device = links_->find_usb(usb_text_);
  }
  int result = 0;
  auto link = links_->open(*name, options_, result);
  if (!link) return result > 0 ? 0 : result;
  link_ = std::move(link);
  port_name_ = name->kind == PortName::Kind::Com ? name->com_name() : upper(port);
  return 1;
}

int Printer::close() {
  if (!link_) return 1;
  const bool ok = link_->close();
  link_.reset();
  port_name_.clear();
  return ok ? 1 : 0;
}

int Printer::set_serial_rate(int baud) {
  if (!serial_rate_valid(baud)) return -1;
  options_.serial.baud = baud;
  if (auto* serial = dynamic_cast<SerialControl*>(link_.get())) {
    return serial->apply(options_.serial) ? 1 : -1;
  }
  return 1;
}

int Printer::set_flow_control(int mode) {
  if (mode < 0 || mode > 3) return -1;
  options_.serial.flow = mode;
  if (auto* serial = dynamic_cast<SerialControl*>(link_.get())) {
    return serial->apply(options_.serial) ? 1 : -1;
  }
  return 1;
}

int Printer::force_unidirectional(int on) {
  options_.unidirectional = on != 0;
  if (auto* parallel = dynamic_cast<ParallelControl*>(link_.get())) {
    parallel->set_unidirectional(options_.unidirectional);
  }
  return 1;
}

int Printer::parallel_mode() {
  auto* parallel = dynamic_cast<ParallelControl*>(link_.get());
  return parallel ? parallel->mode() : 0;
}

int Printer::set_tcp_port(int port) {
  if (port < 1 || port > 65535) return -1;
  options_.tcp_port = port;
  return 1;
}

int Printer::found_serial_virtual(char* buffer, int all) {
  if (!buffer) return 0;
  constexpr size_t kBuffer = 1000;
  std::string list;
  for (const auto& port : links_->com_ports()) {
    if (!all && !port.vortek_virtual) continue;
    const std::string entry = port.name + "\r\n";
    if (list.size() + entry.size() >= kBuffer) break;  // whole names only, NUL included
    list += entry;
  }
  std::memcpy(buffer, list.c_str(), list.size() + 1);
  return list.empty() ? 0 : 1;
}

int Printer::check_printer_virtual_serial() {
  std::string port;
  for (const auto& p : links_->com_ports()) {
    if (p.vortek_virtual) {
      port = p.name;
      break;
    }
  }
  if (port.empty()) return 0;
  char reply[10];
  bool answered = false;
  if (link_ && port_name_ == port) {
    // Already the open link: ask through it.
    answered = query(bytes({0x1D, 0xF9, 0x50}), reply, sizeof reply, limits_.query);
  } else {
    const auto name = parse_port_name(port);
    int result = 0;
    auto probe = name ? links_->open(*name, options_, result) : nullptr;
    if (!probe) return 0;
    std::swap(link_, probe);
    answered = query(bytes({0x1D, 0xF9, 0x50}), reply, sizeof reply, limits_.query);
    std::swap(link_, probe);
    probe->close();
  }
  if (!answered) return 0;
  const std::string text(reply, sizeof reply);
  if (upper(text) == "VT-7300 LX") return 6;
  if (upper(text) == "VT-5600LX ") return 8;
  if (text.find("407735220") != std::string::npos) return 5;
  return 0;
}

int Printer::set_model(int model) {
  if (model != 5 && model != 6 && model != 8) return -1;
  model_ = model;
  return 1;
}

int Printer::update_usb_device(std::string_view text) {
  usb_text_ = std::string(text);
  options_.usb_device = links_->find_usb(usb_text_);
  return options_.usb_device.empty() ? 0 : 1;
}

int Printer::force_usb_port_open(int flag) {
  if (flag == 0) options_.usb_device.clear();
  return 1;
}

int Printer::product_code(char* buffer, int size) {
  char reply[10];
  if (!buffer || size < 1 ||
      !query(bytes({0x1D, 0xF9, 0x50}), reply, sizeof reply, limits_.query)) {
    return 0;
  }
  const size_t n = std::min<size_t>(sizeof reply, static_cast<size_t>(size));
  std::memcpy(buffer, reply, n);
  if (n < static_cast<size_t>(size)) buffer[n] = '\0';
  return 1;
}

int Printer::set_paper_width(int mm) {
  if (mm < 40 || mm > 120) return -1;
  paper_mm_ = mm;
  return 1;
}

// ---- Raw I/O -------------------------------------------------------------------------------

bool Printer::write(std::string_view data) {
  if (!link_) return false;
  return link_->write_all(data, limits_.write_idle);
}

void Printer::discard_input() {
  char junk[256];
  while (link_ && link_->read(junk, sizeof junk, 0, 0) > 0) {
  }
}

bool Printer::query(std::string_view command, char* reply, size_t n, int limit_ms) {
  if (!link_) return false;
  discard_input();
  if (!write(command)) return false;
  return link_->read(reply, n, limit_ms, std::max(limits_.gap, limit_ms / 4)) ==
         static_cast<long>(n);
}

int Printer::send_raw(std::string_view data) { return !data.empty() && write(data) ? 1 : 0; }

int Printer::receive_raw(char* buffer, int length) {
  if (!link_ || !buffer || length < 1) return 0;
  const long n = link_->read(buffer, static_cast<size_t>(length), limits_.query, limits_.gap);
  return n > 0 ? static_cast<int>(n) : 0;
}

int Printer::temp_command_set(int set) {
  if (set != 0 && set != 1) return -1;
  char reply = 0;
  if (!query(bytes({0x1D, 0xF9, 0x54, set}), &reply, 1, limits_.query)) return 0;
  return reply == set ? 1 : 0;
}

int Printer::temp_command_restore() {
  char reply = 0;
  return query(bytes({0x1D, 0xF9, 0x52}), &reply, 1, limits_.query) ? 1 : 0;
}

// ---- Status --------------------------------------------------------------------------------

int Printer::extended_status(unsigned char* buffer) {
  char reply[4];
  if (!buffer || !query(bytes({0x1D, 0xF9, 0x53}), reply, sizeof reply, limits_.query)) return 0;
  std::memcpy(buffer, reply, sizeof reply);
  return 1;
}

int Printer::status() {
  if (auto* parallel = dynamic_cast<ParallelControl*>(link_.get());
      parallel && options_.unidirectional) {
    // No replies on a write-only parallel port: the status lines tell whether a printer is there.
    const int lines = parallel->line_status();
    return lines < 0 ? 0 : 0x12 | (lines & 0x10 ? 0 : 0x08);
  }
  char reply = 0;
  if (!query(bytes({0x10, 0x04, 0x01}), &reply, 1, limits_.query)) return 0;
  return static_cast<uint8_t>(reply);
}

int Printer::drawer_sensor() {
  char reply = 0;
  if (!query(bytes({0x10, 0x04, 0x01}), &reply, 1, limits_.query)) return 0;
  return reply & 0x04 ? 1 : 2;
}

int Printer::read_log(char* buffer) {
  char reply[kLogBytes];
  if (!buffer || !link_) return 0;
  discard_input();
  if (!write(bytes({0x1D, 0xF9, 0x4C}))) return 0;
  const long n = link_->read(reply, sizeof reply, limits_.log, limits_.log / 4);
  if (n != static_cast<long>(kLogBytes)) return 0;
  std::memcpy(buffer, reply, kLogBytes);
  return 1;
}

// ---- Printing ------------------------------------------------------------------------------

int Printer::cut(int mode) {
  if (mode != 0 && mode != 1) return -1;
  return write(bytes({0x1D, 0x56, mode == 0 ? 0x01 : 0x00})) ? 1 : 0;
}

int Printer::open_drawer(int, int drawer) {
  if (drawer != 1 && drawer != 2) return -1;
  // The same pulse in both command sets: 50 ms on, 500 ms off.
  return write(bytes({0x1B, 0x70, drawer - 1, 25, 250})) ? 1 : 0;
}

int Printer::print_file(const std::string& file) {
  if (!link_) return 0;
  std::string data;
  if (const int r = read_whole_file(file, data); r != 1) return r;
  return data.empty() || write(data) ? 1 : 0;
}

int Printer::set_barcode_layout(int height, int width, int position, int font, int margin) {
  const BarcodeLayout layout{height, width, position, font, margin};
  if (!layout_valid(layout)) return -2;
  layout_ = layout;
  return 1;
}

int Printer::print_barcode(Symbology symbology, std::string_view data) {
  if (!link_) return 0;
  std::string out;
  if (const int r = encode_linear(symbology, data, layout_, out); r != kEncoded) return r;
  return write(out) ? 1 : 0;
}

int Printer::print_pdf417(int module_width, int row_height, int error_level, int columns,
                          std::string_view data) {
  if (!link_) return 0;
  std::string out;
  if (const int r = encode_pdf417(module_width, row_height, error_level, columns, data, out);
      r != kEncoded) {
    return r;
  }
  return write(out) ? 1 : 0;
}

int Printer::print_qr(int error_level, int module_size, int micro, int version, int encoding,
                      std::string_view data) {
  if (!link_) return 0;
  if (micro != 0 && micro != 1) return -2;
  std::string out;
  if (const int r = encode_qr(error_level, module_size, micro == 1, version, encoding, data, out);
      r != kEncoded) {
    return r;
  }
  return write(out) ? 1 : 0;
}

// ---- Pictures and logos --------------------------------------------------------------------

int Printer::select_dithering(int mode) {
  if (mode != 0 && mode != 1) return -1;
  dithering_ = static_cast<Dithering>(mode);
  return 1;
}

bool Printer::send_synced(std::string_view data) { return send_bands({std::string(data)}); }

bool Printer::send_bands(const std::vector<std::string>& bands) {
  if (!link_) return false;
  discard_input();
  // Each band is followed by a sync; before the next band goes, the one before it must be
  // confirmed, so the printer never holds more than two bands and the link never idles.
  std::vector<char> waiting;
  auto confirm_oldest = [&] {
    char reply = 0;
    const long n = link_->read(&reply, 1, limits_.sync, limits_.gap);
    const bool ok = n == 1 && reply == waiting.front();
    waiting.erase(waiting.begin());
    return ok;
  };
  for (const auto& band : bands) {
    const char id = static_cast<char>(sync_id_++);
    if (!write(band + bytes({0x1D, 0xF9, 0x59}) + id)) return false;
    waiting.push_back(id);
    if (waiting.size() > 1 && !confirm_oldest()) return false;
  }
  while (!waiting.empty()) {
    if (!confirm_oldest()) return false;
  }
  return true;
}

int Printer::load_dots(const std::string& file, DotImage& out) {
  GreyImage grey;
  if (const int r = load_picture(file, grey); r != 1) return r;
  out = dither(grey, dithering_);
  return 1;
}

int Printer::print_bitmap(const std::string& file, int landscape) {
  if (!link_) return 0;
  if (landscape != 0 && landscape != 1) return -1;
  GreyImage grey, ready;
  if (const int r = load_picture(file, grey); r != 1) return r;
  if (prepare_bitmap(grey, landscape == 1, print_width(), ready) != 1) return -1;
  return send_bands(raster_bands(dither(ready, dithering_), kBandRows)) ? 1 : 0;
}

int Printer::print_bitmap_special(const std::string& file, int width_percent, int height_percent,
                                  int degrees) {
  if (!link_) return 0;
  GreyImage grey, ready;
  if (const int r = load_picture(file, grey); r != 1) return r;
  if (prepare_special(grey, width_percent, height_percent, degrees, print_width(), ready) != 1) {
    return -1;
  }
  return send_bands(raster_bands(dither(ready, dithering_), kBandRows)) ? 1 : 0;
}

int Printer::print_nv_logo(int n, int mode) {
  if (n < 1 || n > 7 || mode < 0 || mode > 3) return -1;
  return send_synced(bytes({0x1C, 0x70, n, mode})) ? 1 : 0;
}

int Printer::print_dl_logo(int mode) {
  if (mode < 0 || mode > 3) return -1;
  return send_synced(bytes({0x1D, 0x2F, mode})) ? 1 : 0;
}

int Printer::define_nv_logos(const std::vector<std::string>& files) {
  if (!link_) return 0;
  if (files.empty() || files.size() > 7) return -1;
  std::vector<DotImage> logos(files.size());
  size_t dots = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (const int r = load_dots(files[i], logos[i]); r != 1) return r;
    dots += logos[i].rows.size();
  }
  std::string out;
  if (dots > kNvLogoMemory || nv_logos_command(logos, out) != 1) return -1;
  return send_synced(out) ? 1 : 0;
}

int Printer::define_dl_logo(const std::string& file) {
  if (!link_) return 0;
  DotImage logo;
  if (const int r = load_dots(file, logo); r != 1) return r;
  std::string out;
  if (dl_logo_command(logo, out) != 1) return -1;
  return send_synced(out) ? 1 : 0;
}

int Printer::clear_nv_logos() { return send_synced(bytes({0x1C, 0x71, 0x00})) ? 1 : 0; }

// ---- Firmware ------------------------------------------------------------------------------

int Printer::firmware_step(std::string_view command, int limit_ms) {
  char reply = 0;
  if (!query(command, &reply, 1, limit_ms)) return 0;
  if (reply == kAck) return 1;
  return reply == kNak ? -1 : 0;
}

int Printer::firmware_data(std::string_view data, int* progress, long long done_before,
                           long long total) {
  for (size_t at = 0; at < data.size(); at += kFirmwareBlock) {
    const size_t n = std::min(kFirmwareBlock, data.size() - at);
    const std::string block = bytes({0x1D, 0xF9, 0x55, 0x02, int(n & 0xFF), int(n >> 8)}) +
                              std::string(data.substr(at, n));
    if (const int r = firmware_step(block, limits_.firmware); r != 1) return r;
    // 100 only once the printer has confirmed the whole transfer.
    const long long done = done_before + static_cast<long long>(at + n);
    set_progress(progress,
                 static_cast<int>(std::min<long long>(99, done * 100 / std::max(total, 1LL))));
  }
  return 1;
}

int Printer::firmware_image(const std::string& file, int* progress) {
  set_progress(progress, 0);
  if (!link_) return 0;
  std::string image;
  if (const int r = read_whole_file(file, image); r != 1) return r;
  if (check_firmware_image(image, model_) != 1) return -3;
  const auto size = static_cast<uint32_t>(image.size());
  if (const int r = firmware_step(bytes({0x1D, 0xF9, 0x55, 0x01}) + le32(size), limits_.firmware);
      r != 1) {
    return r;
  }
  if (const int r = firmware_data(image, progress, 0, size); r != 1) return r;
  const int r =
      firmware_step(bytes({0x1D, 0xF9, 0x55, 0x03}) + le32(crc32(image)), limits_.firmware_end);
  if (r == 1) set_progress(progress, 100);
  return r;
}

int Printer::files_begin(int total_bytes) {
  if (!link_) return 0;
  if (total_bytes < 1) return -1;
  set_total_ = total_bytes;
  set_sent_ = 0;
  return firmware_step(bytes({0x1D, 0xF9, 0x55, 0x10}) + le32(static_cast<uint32_t>(total_bytes)),
                       limits_.firmware);
}

int Printer::files_send(const std::string& file, std::string_view target, int* progress) {
  if (!link_) return 0;
  if (!valid_target(target)) return -1;
  std::string data;
  if (const int r = read_whole_file(file, data); r != 1) return r;
  const long long total = std::max(set_total_, set_sent_ + static_cast<long long>(data.size()));
  const std::string begin = bytes({0x1D, 0xF9, 0x55, 0x11, int(target.size())}) +
                            std::string(target) + le32(static_cast<uint32_t>(data.size()));
  if (const int r = firmware_step(begin, limits_.firmware); r != 1) return r;
  if (const int r = firmware_data(data, progress, set_sent_, total); r != 1) return r;
  const int r =
      firmware_step(bytes({0x1D, 0xF9, 0x55, 0x12}) + le32(crc32(data)), limits_.firmware);
  if (r != 1) return r;
  set_sent_ += static_cast<long long>(data.size());
  set_progress(progress, set_sent_ >= total ? 100
                                            : static_cast<int>(std::min<long long>(
                                                  99, set_sent_ * 100 / std::max(total, 1LL))));
  return 1;
}

int Printer::files_mount(std::string_view target) {
  if (!link_) return 0;
  if (!valid_target(target)) return -1;
  return firmware_step(bytes({0x1D, 0xF9, 0x55, 0x13, int(target.size())}) + std::string(target),
                       limits_.firmware);
}

int Printer::files_end() {
  if (!link_) return 0;
  return firmware_step(bytes({0x1D, 0xF9, 0x55, 0x14}), limits_.firmware);
}

}  // namespace vortek
