#include "printing/printer_output.h"

#include "platform/cp1252.h"
#include "platform/raw_printer.h"
#include "server/command.h"

namespace tavrino {

std::string printer_bytes(std::string_view utf8) {
  // U+0080..U+009F are C2 80..C2 9F in UTF-8; everything between them converts normally.
  std::string out;
  out.reserve(utf8.size());
  size_t start = 0;
  for (size_t i = 0; i + 1 < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    if (lead == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += platform::utf8_to_cp1252(utf8.substr(start, i - start));
      out.push_back(static_cast<char>(next));
      start = i + 2;
      ++i;
    }
  }
  out += platform::utf8_to_cp1252(utf8.substr(start));
  return out;
}

bool share_component_ok(std::string_view name, bool is_host) {
  if (name.empty() || name.find_first_not_of('.') == std::string_view::npos) return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
    if (std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos) return false;
    if (is_host && c < 0x80 && !std::isalnum(c) && ch != '-' && ch != '.' && ch != '_')
      return false;
  }
  return true;
}

namespace {

bool is_port_name(std::string_view path) {
  if (path.size() != 4 || path[3] < '1' || path[3] > '9') return false;
  std::string prefix(path.substr(0, 3));
  for (auto& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return prefix == "COM" || prefix == "LPT";
}

}  // namespace

void check_printer_path(std::string_view path) {
  if (is_port_name(path)) return;
  if (auto share = platform::parse_printer_share(path);
      share && share_component_ok(share->host, true) && share_component_ok(share->share, false))
    return;
  throw CommandFailure("Caminho de impressora recusado: " + std::string(path));
}

void print_raw(std::string_view path, std::string_view bytes, int share_ipp_port) {
  platform::RawPrintOptions options;
  options.ipp_port = share_ipp_port;
  try {
    platform::write_raw(path, bytes, options);
  } catch (const std::exception& e) {
    throw CommandFailure(e.what());
  }
}

}  // namespace tavrino
