#include "platform/raw_printer.h"

namespace platform {

std::optional<PrinterShare> parse_printer_share(std::string_view path) {
  auto is_sep = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() < 2 || !is_sep(path[0]) || !is_sep(path[1])) return std::nullopt;
  std::string_view rest = path.substr(2);
  size_t cut = 0;
  while (cut < rest.size() && !is_sep(rest[cut])) ++cut;
  if (cut == 0 || cut == rest.size()) return std::nullopt;
  std::string_view host = rest.substr(0, cut);
  std::string_view share = rest.substr(cut + 1);
  if (share.empty()) return std::nullopt;
  for (char c : share) {
    if (is_sep(c)) return std::nullopt;
  }
  return PrinterShare{std::string(host), std::string(share)};
}

}  // namespace platform
